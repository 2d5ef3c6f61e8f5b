#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// One face of a family: its font name (what Font::named takes) and its family.
struct FontFace {
    std::string name;
    std::string family;
    // The face's style as the font calls it ("Bold Italic"); for aliases the face part of the name.
    std::string style;
    int weight = 400;  // 100 thin to 900 black, 400 regular, 700 bold
    bool italic = false;
    int width = 100;  // percent of normal width

    friend bool operator==(const FontFace&, const FontFace&) = default;
};

// The installed font families and their faces, read from fontconfig once, together with the alias families that
// stand in for the fonts that documents name ("Helvetica", "Helvetica Neue"). Safe to use from any thread.
class FontCatalog {
public:
    // Every family name, sorted without regard to case.
    static std::vector<std::string> familyNames();
    // The faces of a family (matched without regard to case), the regular face first; empty for an unknown family.
    static std::vector<FontFace> facesOfFamily(std::string_view family);
    // The face a font name stands for: an alias, a face name, or a family name (its regular face).
    static std::optional<FontFace> faceNamed(std::string_view name);
};

}  // namespace text
