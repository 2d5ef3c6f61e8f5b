#pragma once

// The font table behind Font and FontCatalog: installed faces from fontconfig and the alias faces mapped onto
// them. Internal to the text library.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/FontCatalog.h"

namespace text {

// A face as the catalogue shows it, with the installed face that draws it.
struct ResolvedFace {
    FontFace face;
    // What Pango is asked for: the installed family, weight, slant and width.
    std::string renderFamily;
    int renderWeight = 400;
    bool renderItalic = false;
    int renderWidth = 100;
};

class FontTable {
public:
    static const FontTable& shared();

    // The face of an alias, an installed face's name or a family name; nothing for any other name.
    std::optional<ResolvedFace> resolve(std::string_view name) const;
    // What draws a name: resolve's face, or else the installed family fontconfig substitutes for it, chosen by
    // the name's family and its hints (serif, monospace, handwriting), keeping the weight and slant the name
    // asks for. Documents carry names of fonts this machine lacks ("Courier-Bold", "Georgia"); their text
    // must still be drawn. Nothing only for an empty name.
    std::optional<ResolvedFace> resolveForDrawing(std::string_view name) const;
    std::vector<std::string> familyNames() const;
    std::vector<FontFace> facesOfFamily(std::string_view family) const;

private:
    FontTable();

    std::vector<ResolvedFace> _faces;  // aliases and installed faces, each family's faces together

    // Substituted faces by the lower-case name asked for; pictures are drawn on worker threads too.
    mutable std::mutex _substitutesLock;
    mutable std::unordered_map<std::string, ResolvedFace> _substitutes;
};

}  // namespace text
