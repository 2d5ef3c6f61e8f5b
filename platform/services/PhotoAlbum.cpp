#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"

namespace services {

namespace {
// A full album still ends: past this many pictures the save fails rather than probing names for ever.
constexpr int kMaxPictures = 1000000;
}  // namespace

std::string PhotoAlbum::defaultFolder() { return base::Files::join(base::picturesDirectory(), "Skemo"); }

std::optional<std::string> PhotoAlbum::savePNG(const base::Data& png) const {
    if (!base::Files::isFolder(_folder) && !base::Files::createFolder(_folder)) {
        base::log("The photo album %s could not be made", _folder.c_str());
        return std::nullopt;
    }
    // The new file is made only where no file of that name exists, so a picture saved at the same moment by
    // another program is never replaced; a taken name moves on to the next number.
    for (int number = 1; number <= kMaxPictures; ++number) {
        const auto path = base::Files::join(_folder, "Skemo " + std::to_string(number) + ".png");
        if (base::Files::exists(path)) continue;
        if (base::Files::writeNewFile(path, png)) return path;
        if (!base::Files::exists(path)) break;
    }
    base::log("The picture could not be saved in the photo album %s", _folder.c_str());
    return std::nullopt;
}

}  // namespace services
