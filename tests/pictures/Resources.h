#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "tools/make-pictures/Manifest.h"

namespace skemo::pictures::test {

inline const std::string kSource = SKEMO_SOURCE_DIR;

// The manifest of the source tree, which every picture test checks the built resource folder against.
inline const Manifest& sourceManifest() {
    static const Manifest manifest = [] {
        std::vector<std::string> errors;
        auto read = readManifest(kSource + "/resources/pictures/manifest", errors);
        return read ? *read : Manifest{};
    }();
    return manifest;
}

inline const PictureEntry* entryNamed(const std::string& name) {
    for (const PictureEntry& entry : sourceManifest().pictures) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// A built picture at one scale, straight from its file (no fallback from 2x to 1x).
inline std::shared_ptr<gfx::Image> builtPicture(const std::string& name, int scale) {
    const std::string path = base::resourcePath(name + (scale == 2 ? "@2x.png" : ".png"));
    return path.empty() ? nullptr : gfx::Image::fromFile(path, float(scale));
}

// A property list of the resource folder, as the program reads it.
inline base::Value resourceList(const std::string& name) {
    const std::string path = base::resourcePath(name);
    if (path.empty()) return {};
    auto list = base::PropertyList::readFile(path);
    return list ? *list : base::Value();
}

}  // namespace skemo::pictures::test
