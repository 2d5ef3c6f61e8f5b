/*
 * Turns the manifest text into a Manifest and derives the file names it stands for. readManifest
 * goes line by line: it cuts the comment, splits at white space and lets the first word choose
 * between the stylesheet, a state rule and a picture. Faults are gathered instead of ending the
 * read, so one run reports them together, and a single one leaves the caller without a manifest.
 * State rules have to stand above the pictures that use them, because a suffix is looked up among
 * the rules read so far.
 */
#include "tools/make-pictures/Manifest.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

namespace skemo::pictures {

namespace {

// "a.svg++b.svg" gives an empty middle part, which validSource then refuses, while a separator at
// the very end adds no part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Both numbers must fill their side of the "x" completely, hence the checks of where from_chars
// stopped: "44x30" passes, "44x30pt" and "44x" do not. On failure width and height may already
// have been changed.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto w = std::from_chars(begin, begin + x, width);
    const auto h = std::from_chars(begin + x + 1, end, height);
    return w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() && h.ptr == end && width > 0 &&
           height > 0 && width <= 4096 && height <= 4096;
}

// Names become file names in the resource folder, so they may not leave it or hide.
bool validName(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.size() > 120) return false;
    for (const char c : name) {
        // "@" is kept for the "@2x" ending. The cast matters where char is signed: without it the
        // bytes of non-ASCII letters would be negative and be refused as control characters.
        if (c == '/' || c == '\\' || c == '@' || static_cast<unsigned char>(c) <= ' ') return false;
    }
    return true;
}

// Keeps sources below the pictures folder. Two dots are refused anywhere in the path, even inside
// a file name.
bool validSource(const std::string& path) {
    return !path.empty() && path.front() != '/' && path.find("..") == std::string::npos && path.ends_with(".svg");
}

}  // namespace

// The pointer leads into `states`, so it must not be kept while rules are still being added.
const StateRule* Manifest::stateFor(const std::string& suffix) const {
    for (const StateRule& rule : states) {
        if (rule.suffix == suffix) return &rule;
    }
    return nullptr;
}

std::vector<std::string> Manifest::outputNames() const {
    std::vector<std::string> names;
    for (const PictureEntry& entry : pictures) {
        std::vector<std::string> variants{entry.name};
        for (const std::string& suffix : entry.states) variants.push_back(entry.name + suffix);
        for (const std::string& variant : variants) {
            names.push_back(variant + ".png");
            names.push_back(variant + "@2x.png");
        }
    }
    return names;
}

// `errors` is only appended to and is tested at the end, so it has to be empty on entry.
std::optional<Manifest> readManifest(const std::filesystem::path& file, std::vector<std::string>& errors,
                                     bool checkSources) {
    std::ifstream in(file);
    if (!in) {
        errors.push_back("cannot open " + file.string());
        return std::nullopt;
    }
    const std::filesystem::path folder = file.parent_path();
    Manifest manifest;
    std::set<std::string> names;
    std::string text;
    int number = 0;
    // Holds `number` by reference and so reports the line being read at the moment of the call.
    auto fault = [&](const std::string& message) {
        errors.push_back(file.filename().string() + ":" + std::to_string(number) + ": " + message);
    };
    while (std::getline(in, text)) {
        ++number;
        // A "#" starts a comment anywhere in the line, so no name or path can contain one.
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> fields;
        for (std::string word; words >> word;) fields.push_back(word);
        if (fields.empty()) continue;

        if (fields[0] == "stylesheet") {
            if (fields.size() != 2 || !manifest.stylesheet.empty()) {
                fault("one rule: stylesheet common.css");
            } else if (checkSources && !std::filesystem::is_regular_file(folder / fields[1])) {
                fault("no stylesheet " + fields[1]);
            }
            if (fields.size() == 2) manifest.stylesheet = fields[1];
            continue;
        }
        if (fields[0] == "state") {
            if (fields.size() != 3 || fields[1].size() < 2 || fields[1][0] != '_' ||
                fields[2].find("..") != std::string::npos) {
                fault("a state rule is: state _suffix stylesheet.css");
                continue;
            }
            if (checkSources && !std::filesystem::is_regular_file(folder / fields[2]))
                fault("no stylesheet " + fields[2]);
            if (manifest.stateFor(fields[1])) fault("state " + fields[1] + " given twice");
            manifest.states.push_back({fields[1], fields[2]});
            continue;
        }

        PictureEntry entry;
        entry.line = number;
        // The entry is dropped here because the code below reads the first three fields
        // unconditionally.
        if (fields.size() < 3) {
            fault("a picture is: name WxH source [states]");
            continue;
        }
        entry.name = fields[0];
        if (!validName(entry.name)) fault("bad picture name " + entry.name);
        if (!parseSize(fields[1], entry.width, entry.height)) fault("bad size " + fields[1]);
        entry.layers = split(fields[2], '+');
        for (const std::string& layer : entry.layers) {
            // Generator calls are not checked here; a bad one shows only when its drawing is made.
            if (layer.starts_with('@')) continue;
            if (!validSource(layer)) {
                fault("bad source " + layer);
            } else if (checkSources && !std::filesystem::is_regular_file(folder / layer)) {
                fault("no source " + layer);
            }
        }
        for (std::size_t i = 3; i < fields.size(); ++i) {
            // "=_high" sets the base state "_high" and makes no extra variant, while plain "_high"
            // adds one.
            const bool base = fields[i].starts_with('=');
            const std::string suffix = base ? fields[i].substr(1) : fields[i];
            if (!manifest.stateFor(suffix)) fault("unknown state " + suffix);
            if (base) {
                entry.baseState = suffix;
            } else {
                entry.states.push_back(suffix);
            }
        }
        std::vector<std::string> variants{entry.name};
        for (const std::string& suffix : entry.states) variants.push_back(entry.name + suffix);
        for (const std::string& variant : variants) {
            // Catches clashes between variants too: "done" with the state "_high" collides with a
            // picture named "done_high".
            if (!names.insert(variant).second) fault("picture " + variant + " given twice");
        }
        manifest.pictures.push_back(std::move(entry));
    }
    if (!errors.empty()) return std::nullopt;
    return manifest;
}

}  // namespace skemo::pictures
