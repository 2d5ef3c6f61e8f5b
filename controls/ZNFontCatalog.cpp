/*
 * Answers the font chooser's questions by passing them to the platform's font catalogue and font
 * lookup. The two name lookups build a font through fontWithName and read the name from it, so a
 * subclass that overrides fontWithName changes them too.
 */
#include "controls/ZNFontCatalog.h"

#include "platform/text/FontCatalog.h"

namespace skemo {

std::shared_ptr<const ZNFontCatalog> ZNFontCatalog::installed() {
    // Built once on the first call, even with several threads calling, and then shared.
    static const auto catalog = std::make_shared<const ZNFontCatalog>();
    return catalog;
}

std::vector<std::string> ZNFontCatalog::familyNames() const { return text::FontCatalog::familyNames(); }

std::vector<std::string> ZNFontCatalog::fontNamesForFamilyName(const std::string& family) const {
    std::vector<std::string> names;
    for (const text::FontFace& face : text::FontCatalog::facesOfFamily(family)) names.push_back(face.name);
    return names;
}

std::optional<text::Font> ZNFontCatalog::fontWithName(const std::string& name, float size) const {
    return text::Font::named(name, size);
}

std::optional<std::string> ZNFontCatalog::familyNameForFontName(const std::string& name) const {
    // The size only serves to make the font; just its family name is used.
    auto font = fontWithName(name, 18.0f);
    if (!font) return std::nullopt;
    return font->familyName();
}

std::optional<std::string> ZNFontCatalog::defaultFontNameForFamily(const std::string& family) const {
    auto font = fontWithName(family, 18.0f);
    if (!font) return std::nullopt;
    return font->fontName();
}

}  // namespace skemo
