#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace skemo::pictures {

// One picture of the manifest: the name the code asks for (without ".png"), its size in points, where its drawing
// comes from and the state variants made from the same drawing.
struct PictureEntry {
    std::string name;
    int width = 0;
    int height = 0;
    // The drawings layered bottom to top ("frames/button.svg+glyphs/trash.svg"): SVG files inside the pictures
    // folder, or generator calls ("@dash:3"), which draw from the model's own numbers.
    std::vector<std::string> layers;
    // The state suffixes ("_high", "_over"); each names a stylesheet rule of the manifest.
    std::vector<std::string> states;
    // A picture that is itself a state of another name ("done_high" beside "done~ipad"): the state whose
    // stylesheet the picture is rendered with, written "=_high" in the manifest.
    std::string baseState;
    int line = 0;
};

// A state rule: the variant "<name><suffix>" is the same drawing rendered with this stylesheet added.
struct StateRule {
    std::string suffix;
    std::string stylesheet;
};

struct Manifest {
    // The stylesheet every picture is rendered with: the palette of the visual language.
    std::string stylesheet;
    std::vector<StateRule> states;
    std::vector<PictureEntry> pictures;

    const StateRule* stateFor(const std::string& suffix) const;
    // Every file name the manifest makes, at both scales and in every state, in manifest order.
    std::vector<std::string> outputNames() const;
};

// Reads the manifest. Every fault (a bad size, an unknown state, a name given twice, a missing source file) is
// one line of `errors` with its line number; the manifest is usable only when there are none. Without
// `checkSources` the drawings and stylesheets are not looked for (a copy of the manifest among the resources,
// which is read only for its names and sizes).
std::optional<Manifest> readManifest(const std::filesystem::path& file, std::vector<std::string>& errors,
                                     bool checkSources = true);

}  // namespace skemo::pictures
