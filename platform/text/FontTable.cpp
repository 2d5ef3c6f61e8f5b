/*
 * Maps font names to the installed faces that draw them. The constructor lists fontconfig's
 * scalable faces, drops repeated names and puts alias faces in front; after that the list stays
 * unchanged and lookups read it without a lock. A name that resolve can't find goes through
 * resolveForDrawing, which reads hints from the name, lets fontconfig pick a family and caches the
 * answer under a mutex. Throughout, a ResolvedFace keeps what the catalogue shows apart from what
 * Pango is asked for.
 */
#include "platform/text/FontTable.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/foundation/UniqueHandle.h"

namespace text {

namespace {

using PatternHandle = base::UniqueHandle<FcPattern, FcPatternDestroy>;

// Compares byte by byte. The casts matter because tolower is undefined for negative char values,
// which UTF-8 bytes above 127 become where char is signed.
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
    // Slant outweighs the other terms: an upright bold face scores 300 and an upright face of
    // width 75 scores 50, but a regular italic scores 1000. So an italic becomes a family's
    // regular face only when nothing upright is near.
    return std::abs(f.weight - 400) + (f.italic ? 1000 : 0) + 2 * std::abs(f.width - 100);
}

// The font names that documents and the interface use without installing them, and the face each stands for.
struct Alias {
    // The name, family and style are what the catalogue shows; weight and slant also steer the
    // choice of the installed face that draws the alias.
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

// Reads the first value of a property and copies it, since the string belongs to the pattern. A
// missing property gives an empty string.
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
    const PatternHandle pattern(FcPatternCreate());
    // Restricts the list to scalable faces, leaving out bitmap fonts with fixed sizes.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    const base::UniqueHandle<FcObjectSet, FcObjectSetDestroy> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr));
    const base::UniqueHandle<FcFontSet, FcFontSetDestroy> set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set) return faces;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        ResolvedFace r;
        r.face.family = stringOf(font, FC_FAMILY);
        r.face.style = stringOf(font, FC_STYLE);
        r.face.name = stringOf(font, FC_POSTSCRIPT_NAME);
        // Without a family there is nothing to ask Pango for, so the face is skipped.
        if (r.face.family.empty()) continue;
        // A face without a PostScript name gets one made of family and style, such as "Foo
        // Sans-Bold", so that it can still be looked up by name.
        if (r.face.name.empty()) r.face.name = r.face.family + (r.face.style.empty() ? "" : "-" + r.face.style);
        // Fontconfig has its own weight scale; the table keeps OpenType weights, so fontconfig's
        // 80 (regular) becomes 400 and its 200 (bold) becomes 700.
        r.face.weight = FcWeightToOpenType(intOf(font, FC_WEIGHT, FC_WEIGHT_REGULAR));
        // Oblique faces count as italic too: any slant other than roman sets the flag.
        r.face.italic = intOf(font, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
        r.face.width = intOf(font, FC_WIDTH, FC_WIDTH_NORMAL);
        // An installed face draws itself, so the render fields repeat the catalogue fields. They
        // differ for aliases, whose catalogue side is overwritten later.
        r.renderFamily = r.face.family;
        r.renderWeight = r.face.weight;
        r.renderItalic = r.face.italic;
        r.renderWidth = r.face.width;
        faces.push_back(std::move(r));
    }
    return faces;
}

std::string lowercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool containsAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

// What a font name says of the face it wants. Names come as PostScript names ("Courier-BoldOblique",
// "TimesNewRomanPSMT", "MarkerFelt-Thin") or as family names ("Times New Roman").
struct NameHints {
    std::vector<std::string> families;  // most specific first
    const char* generic = "sans-serif";
    int weight = 400;
    bool italic = false;
};

// "TimesNewRoman" -> "Times New Roman": PostScript names drop the spaces of the family name.
std::string spacedFamily(std::string_view compact) {
    std::string out;
    for (std::size_t i = 0; i < compact.size(); ++i) {
        const auto c = static_cast<unsigned char>(compact[i]);
        // A space goes in only where a capital follows a small letter, so "PTSans" stays whole
        // because its S follows a capital.
        const bool startsWord = i > 0 && std::isupper(c) && std::islower(static_cast<unsigned char>(compact[i - 1]));
        if (startsWord) out.push_back(' ');
        out.push_back(compact[i]);
    }
    return out;
}

NameHints hintsOf(std::string_view name) {
    NameHints hints;
    // The first dash splits family from style: "Courier-BoldOblique" gives "Courier" and
    // "boldoblique". Without a dash the whole name is the family and the style is empty.
    const std::size_t dash = name.find('-');
    std::string base(name.substr(0, dash));
    const std::string style = dash == std::string_view::npos ? std::string() : lowercased(name.substr(dash + 1));
    // PostScript names often end their family part in a foundry mark ("ArialMT", "TimesNewRomanPSMT").
    for (const char* mark : {"PSMT", "MT", "PS"}) {
        const std::string_view m(mark);
        // The longest mark is tried first; with "MT" first, "TimesNewRomanPSMT" would keep its
        // "PS". The size test leaves at least two characters of the family, and the match respects
        // case.
        if (base.size() > m.size() + 1 && std::string_view(base).substr(base.size() - m.size()) == m) {
            base.resize(base.size() - m.size());
            break;
        }
    }
    if (!base.empty()) {
        // Both spellings are offered, the compact one first, because fontconfig knows families by
        // their spaced names: "TimesNewRoman" is followed by "Times New Roman".
        hints.families.push_back(base);
        const std::string spaced = spacedFamily(base);
        if (spaced != base) hints.families.push_back(spaced);
    }

    // The first matching group wins, so a name with "mono" is monospace even if it also holds
    // "sans". The serif group is skipped for names with "sans", as "sans-serif" would otherwise
    // match "serif".
    const std::string lower = lowercased(name);
    if (containsAny(lower, {"courier", "mono", "menlo", "monaco", "consol", "typewriter", "code"})) {
        hints.generic = "monospace";
    } else if (containsAny(lower, {"marker", "felt", "chalk", "noteworthy", "hand", "script", "zapfino", "comic",
                                   "chancery", "snell", "brush", "cursive"})) {
        hints.generic = "cursive";
    } else if (!containsAny(lower, {"sans"}) &&
               containsAny(lower, {"times", "georgia", "serif", "garamond", "palatino", "baskerville", "bodoni",
                                   "didot", "cochin", "cambria", "minion", "roman", "book"})) {
        hints.generic = "serif";
    }

    // With no dash the style words are sought in the whole name, so "Arial Bold" still gives
    // weight 700.
    const std::string& styleText = style.empty() ? lower : style;
    // The compound words must be tested before plain "bold", which they contain: "semibold" gives
    // 600 here and would give 700 if the order were reversed.
    if (containsAny(styleText, {"black", "heavy", "extrabold", "ultrabold"})) {
        hints.weight = 800;
    } else if (containsAny(styleText, {"semibold", "demibold"})) {
        hints.weight = 600;
    } else if (containsAny(styleText, {"bold"})) {
        hints.weight = 700;
    } else if (containsAny(styleText, {"medium"})) {
        hints.weight = 500;
    } else if (!style.empty() && containsAny(style, {"light", "thin"})) {
        // Light weights are taken only from a part after a dash, so a family name that happens to
        // contain "light" or "thin" keeps weight 400.
        hints.weight = 300;
    }
    hints.italic = containsAny(styleText, {"italic", "oblique"});
    return hints;
}

// The installed family fontconfig picks for the hints: its own substitutions for the family (metric-compatible
// faces, a family's generic kind), then the generic family.
std::string substitutedFamily(const NameHints& hints) {
    // An empty result, on failure to start fontconfig or to match, tells resolveForDrawing to use
    // its own fallback family.
    if (!FcInit()) return {};
    const PatternHandle pattern(FcPatternCreate());
    for (const std::string& family : hints.families) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    // Values are appended in order of preference, so the generic family comes after the names
    // taken from the font name.
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(hints.generic));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(hints.weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, hints.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitution steps to have run on the pattern: the first applies
    // the configured rules, the second fills in properties that are still unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return {};
    return stringOf(match.get(), FC_FAMILY);
}

}  // namespace

// The static local is built on first use, once even if several threads arrive together, so the
// installed fonts are read a single time for the process.
const FontTable& FontTable::shared() {
    static const FontTable table;
    return table;
}

FontTable::FontTable() {
    std::vector<ResolvedFace> installed = installedFaces();
    // The same face can be installed twice (two folders, two formats); the catalogue lists it once.
    std::stable_sort(installed.begin(), installed.end(),
                     [](const ResolvedFace& a, const ResolvedFace& b) { return a.face.name < b.face.name; });
    // unique removes only neighbours, hence the sort by name before it. That sort is stable, so of
    // two faces with one name the one fontconfig listed first remains.
    installed.erase(
        std::unique(installed.begin(), installed.end(),
                    [](const ResolvedFace& a, const ResolvedFace& b) { return a.face.name == b.face.name; }),
        installed.end());

    for (const Alias& alias : kAliases) {
        // Points into installed, which must therefore not change until the alias loop has
        // finished.
        const ResolvedFace* target = nullptr;
        for (const char* family : kAliasTargets) {
            int best = 0;
            for (const ResolvedFace& f : installed) {
                // Slant must match exactly, while weight and width may be off. A target family
                // with no face of the wanted slant is passed over for the next one.
                if (!equalsIgnoringCase(f.face.family, family) || f.face.italic != alias.italic) continue;
                const int distance = std::abs(f.face.weight - alias.weight) + 2 * std::abs(f.face.width - 100);
                // The value of best counts only once a target is set; the strict comparison keeps
                // the earlier face on a tie.
                if (!target || distance < best) {
                    target = &f;
                    best = distance;
                }
            }
            if (target) break;
        }
        if (!target) continue;
        // Works on a copy because one installed face may serve several aliases. Replacing the
        // catalogue side leaves the render side naming the real installed face.
        ResolvedFace r = *target;
        r.face = {alias.name, alias.family, alias.style, alias.weight, alias.italic, 100};
        _faces.push_back(std::move(r));
    }
    // Installed faces follow the aliases, so in a search by face name an alias wins over an
    // installed face of the same name.
    for (ResolvedFace& f : installed) _faces.push_back(std::move(f));
}

std::optional<ResolvedFace> FontTable::resolve(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    // Face names are tried before families: "Helvetica" matches the alias face directly, while
    // "Helvetica Neue" matches no alias name and falls through to the family search, where
    // HelveticaNeue scores 0 and wins.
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

std::optional<ResolvedFace> FontTable::resolveForDrawing(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    // This needs no lock, since the face list does not change after construction.
    if (auto face = resolve(name)) return face;

    const std::string key = lowercased(name);
    // Held through the fontconfig query as well, so threads asking for the same new name do the
    // work once. The result is returned as a copy, made before the lock is released.
    std::lock_guard<std::mutex> hold(_substitutesLock);
    if (auto known = _substitutes.find(key); known != _substitutes.end()) return known->second;

    const NameHints hints = hintsOf(name);
    std::string family = substitutedFamily(hints);
    // Without fontconfig's answer the first alias target still draws: text is never lost for want of a face.
    if (family.empty()) family = kAliasTargets[0];
    ResolvedFace r;
    // Keeps the spelling of the first request; later requests that differ only in letter case get
    // that same name back. For "Courier-Bold" with no such face installed, the entry has weight
    // 700, upright, and a family chosen with "monospace" as the generic choice.
    r.face = {std::string(name), family, "", hints.weight, hints.italic, 100};
    r.renderFamily = family;
    r.renderWeight = hints.weight;
    r.renderItalic = hints.italic;
    return _substitutes.emplace(key, std::move(r)).first->second;
}

std::vector<std::string> FontTable::familyNames() const {
    std::vector<std::string> names;
    for (const ResolvedFace& f : _faces) {
        // Families that differ only in letter case are listed once, under the spelling met first.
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
    // Sorts by distance from regular, then by name. The Helvetica aliases score 0, 300, 1000 and
    // 1300, giving regular, bold, oblique and bold oblique.
    std::stable_sort(faces.begin(), faces.end(), [](const FontFace& a, const FontFace& b) {
        const int da = distanceFromRegular(a), db = distanceFromRegular(b);
        return da != db ? da < db : lessIgnoringCase(a.name, b.name);
    });
    return faces;
}

}  // namespace text
