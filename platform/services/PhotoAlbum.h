#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace services {

// The photo album is a folder of pictures: each picture saved is a new PNG file there, never one written over.
class PhotoAlbum {
public:
    // The album in that folder, which is made when the first picture is saved.
    explicit PhotoAlbum(std::string folder) : _folder(std::move(folder)) {}
    // "Skemo" in the user's pictures folder.
    static std::string defaultFolder();

    const std::string& folder() const { return _folder; }
    // Stores the PNG bytes as the next free "Skemo N.png"; the path written, or nothing when the folder cannot
    // be made or the file cannot be written.
    std::optional<std::string> savePNG(const base::Data& png) const;

private:
    std::string _folder;
};

}  // namespace services
