#pragma once

// The font table behind Font and FontCatalog: installed faces from fontconfig and the alias faces mapped onto
// them. Internal to the text library.

#include <optional>
#include <string>
#include <string_view>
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

    std::optional<ResolvedFace> resolve(std::string_view name) const;
    std::vector<std::string> familyNames() const;
    std::vector<FontFace> facesOfFamily(std::string_view family) const;

private:
    FontTable();

    std::vector<ResolvedFace> _faces;  // aliases and installed faces, each family's faces together
};

}  // namespace text
