#include "platform/text/FontTable.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

namespace text {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// How far a face is from the family's regular face: upright, normal weight and width.
int distanceFromRegular(const FontFace& f) {
    return std::abs(f.weight - 400) + (f.italic ? 1000 : 0) + 2 * std::abs(f.width - 100);
}

// The font names that documents and the interface use without installing them, and the face each stands for.
struct Alias {
    const char* name;
    const char* family;
    const char* style;
    int weight;
    bool italic;
};

constexpr Alias kAliases[] = {
    {"Helvetica", "Helvetica", "Regular", 400, false},
    {"Helvetica-Bold", "Helvetica", "Bold", 700, false},
    {"Helvetica-Oblique", "Helvetica", "Oblique", 400, true},
    {"Helvetica-BoldOblique", "Helvetica", "BoldOblique", 700, true},
    {"HelveticaNeue", "Helvetica Neue", "Regular", 400, false},
    {"HelveticaNeue-Bold", "Helvetica Neue", "Bold", 700, false},
    {"HelveticaNeue-Italic", "Helvetica Neue", "Italic", 400, true},
    {"HelveticaNeue-BoldItalic", "Helvetica Neue", "BoldItalic", 700, true},
};

// The installed families that draw the aliases, best first. Liberation Sans has Helvetica's metrics.
constexpr const char* kAliasTargets[] = {"Liberation Sans", "DejaVu Sans"};

std::string stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
}

int intOf(FcPattern* pattern, const char* object, int fallback) {
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : fallback;
}

std::vector<ResolvedFace> installedFaces() {
    std::vector<ResolvedFace> faces;
    if (!FcInit()) return faces;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr),
        FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, pattern.get(), objects.get()),
                                                                FcFontSetDestroy);
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        ResolvedFace r;
        r.face.family = stringOf(font, FC_FAMILY);
        r.face.style = stringOf(font, FC_STYLE);
        r.face.name = stringOf(font, FC_POSTSCRIPT_NAME);
        if (r.face.family.empty()) continue;
        if (r.face.name.empty()) r.face.name = r.face.family + (r.face.style.empty() ? "" : "-" + r.face.style);
        r.face.weight = FcWeightToOpenType(intOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR));
        r.face.italic = intOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        r.face.width = intOf(font, FC_WIDTH, FC_WIDTH_NORMAL);
        r.renderFamily = r.face.family;
        r.renderWeight = r.face.weight;
        r.renderItalic = r.face.italic;
        r.renderWidth = r.face.width;
        faces.push_back(std::move(r));
    }
    return faces;
}

}  // namespace

const FontTable& FontTable::shared() {
    static const FontTable table;
    return table;
}

FontTable::FontTable() {
    std::vector<ResolvedFace> installed = installedFaces();
    // The same face can be installed twice (two folders, two formats); the catalogue lists it once.
    std::stable_sort(installed.begin(), installed.end(),
                     [](const ResolvedFace& a, const ResolvedFace& b) { return a.face.name < b.face.name; });
    installed.erase(
        std::unique(installed.begin(), installed.end(),
                    [](const ResolvedFace& a, const ResolvedFace& b) { return a.face.name == b.face.name; }),
        installed.end());

    for (const Alias& alias : kAliases) {
        const ResolvedFace* target = nullptr;
        for (const char* family : kAliasTargets) {
            int best = 0;
            for (const ResolvedFace& f : installed) {
                if (!equalsIgnoringCase(f.face.family, family) || f.face.italic != alias.italic) continue;
                const int distance = std::abs(f.face.weight - alias.weight) + 2 * std::abs(f.face.width - 100);
                if (!target || distance < best) {
                    target = &f;
                    best = distance;
                }
            }
            if (target) break;
        }
        if (!target) continue;
        ResolvedFace r = *target;
        r.face = {alias.name, alias.family, alias.style, alias.weight, alias.italic, 100};
        _faces.push_back(std::move(r));
    }
    for (ResolvedFace& f : installed) _faces.push_back(std::move(f));
}

std::optional<ResolvedFace> FontTable::resolve(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    for (const ResolvedFace& f : _faces) {
        if (equalsIgnoringCase(f.face.name, name)) return f;
    }
    // A family name stands for its regular face.
    const ResolvedFace* regular = nullptr;
    for (const ResolvedFace& f : _faces) {
        if (!equalsIgnoringCase(f.face.family, name)) continue;
        if (!regular || distanceFromRegular(f.face) < distanceFromRegular(regular->face)) regular = &f;
    }
    if (regular) return *regular;
    return std::nullopt;
}

std::vector<std::string> FontTable::familyNames() const {
    std::vector<std::string> names;
    for (const ResolvedFace& f : _faces) {
        const bool known = std::any_of(names.begin(), names.end(),
                                       [&](const std::string& n) { return equalsIgnoringCase(n, f.face.family); });
        if (!known) names.push_back(f.face.family);
    }
    std::sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

std::vector<FontFace> FontTable::facesOfFamily(std::string_view family) const {
    std::vector<FontFace> faces;
    for (const ResolvedFace& f : _faces) {
        if (equalsIgnoringCase(f.face.family, family)) faces.push_back(f.face);
    }
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
        const int da = distanceFromRegular(a), db = distanceFromRegular(b);
        return da != db ? da < db : lessIgnoringCase(a.name, b.name);
    });
    return faces;
}

}  // namespace text
