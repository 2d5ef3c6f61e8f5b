#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Font.h"

namespace skemo {

// What the font chooser reads of the fonts: the installed families and alias families with their faces, and the
// fonts that names make. The chooser makes face fonts off the main thread, so an implementation answers from any
// thread. Tests hand the chooser a catalogue of their own.
class ZNFontCatalog {
public:
    virtual ~ZNFontCatalog() = default;

    // The catalogue of the fonts on this machine.
    static std::shared_ptr<const ZNFontCatalog> installed();

    // Every family name, in any order.
    virtual std::vector<std::string> familyNames() const;
    // The font names of a family's faces, in any order; empty for a name that is no family.
    virtual std::vector<std::string> fontNamesForFamilyName(const std::string& family) const;
    // The font a name makes at a size; nothing for a name that makes none.
    virtual std::optional<text::Font> fontWithName(const std::string& name, float size) const;
    // The family of the font a name makes; nothing for a name that makes no font.
    virtual std::optional<std::string> familyNameForFontName(const std::string& name) const;
    // The name of the font a family's name makes: its default face.
    virtual std::optional<std::string> defaultFontNameForFamily(const std::string& family) const;
};

}  // namespace skemo
