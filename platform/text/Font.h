#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _PangoFontDescription PangoFontDescription;

namespace text {

// A font: a face of an installed family at a size in points. Fonts are made by name: a face's own name
// ("LiberationSans-Bold"), a family's name for its regular face ("DejaVu Sans"), or one of the names that
// stored documents and the interface use ("Helvetica", "Helvetica-Bold", "HelveticaNeue", ...), which
// an alias table maps to installed faces. Any other name is drawn by the installed family that fontconfig
// substitutes for it, with the weight and slant the name asks for ("Courier-Bold" by a bold monospace face),
// so no document's text goes undrawn. Names are matched without regard to case. Fonts are values; copies
// share one description.
class Font {
public:
    // Nothing for an empty name or for a size that is not positive.
    static std::optional<Font> named(std::string_view name, float size);

    // The name the font answers to: the alias or face name it was made from, for a family name the name of the
    // family's regular face, and for a substituted name the name as it was asked for.
    const std::string& fontName() const;
    // The family the font belongs to in the catalogue ("Helvetica" for the Helvetica aliases).
    const std::string& familyName() const;
    float size() const;
    // The same face at another size; nothing for a size that is not positive.
    std::optional<Font> withSize(float size) const;

    friend bool operator==(const Font& a, const Font& b);

    // The Pango description of the face at its size, for the text library's own sources.
    const PangoFontDescription* description() const;

private:
    struct Data;
    explicit Font(std::shared_ptr<const Data> data) : _data(std::move(data)) {}

    std::shared_ptr<const Data> _data;
};

}  // namespace text
