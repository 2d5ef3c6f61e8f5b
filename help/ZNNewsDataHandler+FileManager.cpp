// The cache folder of the news: made, listed and cleaned. Nothing here goes through a symbolic link: the folder is
// used only while it is a real folder, listings skip links, and removing a name removes that entry alone.

#include <sys/stat.h>

#include <filesystem>

#include "help/ZNNewsDataHandler.h"
#include "help/ZNNewsFeedXML.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

namespace skemo {

namespace {

// lstat examines the link itself, so a link to a folder fails the test, as does a path that does
// not exist.
bool isRealFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// Answers true only when it made the folder. An existing file, folder or link, even one that leads
// nowhere, gives false, so false alone does not mean that the folder is unusable.
bool ZNNewsDataHandler::setupNewDirectory(const std::string& name) {
    const std::string path = base::Files::join(base::documentsDirectory(), name);
    std::error_code ignored;
    if (std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found) return false;
    return std::filesystem::create_directories(path, ignored);
}

// Checks the folder anew at each call and answers an empty string when it is not a real one;
// callers must test for that before joining a name to it.
std::string ZNNewsDataHandler::getPathToDir(const std::string& name) {
    const std::string path = base::Files::join(base::documentsDirectory(), name);
    return isRealFolder(path) ? path : std::string();
}

std::vector<base::Dictionary> ZNNewsDataHandler::listFilesFromDir(const std::string& extension,
                                                                  const std::string& folder) {
    std::vector<base::Dictionary> files;
    const std::string root = getPathToDir(folder);
    if (root.empty()) return files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
        // The path's extension includes its dot and case counts: "jpg" takes a.jpg but not a.JPG.
        if (it->path().extension() != "." + extension) continue;
        base::Dictionary file;
        file["fileName"] = base::Value(std::filesystem::relative(it->path(), root, error).string());
        const auto modified = std::filesystem::last_write_time(it->path(), error);
        const auto since = std::chrono::duration<double>(modified.time_since_epoch()).count();
        // The file clock may count from another epoch, so the present moment is read on both
        // clocks to get the offset. With 1000 on the file clock and Unix time 5000, the offset is
        // -4000, and a file stamped 900 becomes 4900, 100 seconds ago.
        const auto epoch =
            std::chrono::duration<double>(std::filesystem::file_time_type::clock::now().time_since_epoch()).count() -
            base::Date::now().unixTime();
        file["date"] = base::Value(base::Date::fromUnixTime(since - epoch));
        files.push_back(std::move(file));
    }
    return files;
}

bool ZNNewsDataHandler::deleteFileAtPath(const std::string& path) { return base::Files::remove(path); }

bool ZNNewsDataHandler::deleteFileFromDirectory(const std::string& fileName, const std::string& folder) {
    const std::string root = getPathToDir(folder);
    // Refuses two dots in a row anywhere in the name, so "a..jpg" is turned down too; names with a
    // subfolder, as listFilesFromDir gives them, pass.
    if (root.empty() || fileName.empty() || fileName.find("..") != std::string::npos) return false;
    return base::Files::remove(base::Files::join(root, fileName));
}

// Deletes the jpg files that the cached list does not name, so a new list must be written before
// this runs. Without a readable list no file is spared.
void ZNNewsDataHandler::cleanUpImagesDirectoryAndReload(bool reload) {
    std::vector<base::Dictionary> files = listFilesFromDir("jpg", kCacheFolder);
    for (const auto& item : loadXMLLocal().value_or(std::vector<base::Dictionary>{})) {
        const std::string name = ZNNewsFeedXML::field(item, "imageName");
        auto kept = std::find_if(files.begin(), files.end(), [&](const base::Dictionary& file) {
            return ZNNewsFeedXML::field(file, "fileName") == name;
        });
        if (kept != files.end()) files.erase(kept);
    }
    bool deleted = false;
    // The delete stands to the left of ||, so it runs for each file even after one has succeeded.
    for (const auto& file : files)
        deleted = deleteFileFromDirectory(ZNNewsFeedXML::field(file, "fileName"), kCacheFolder) || deleted;
    if (deleted && reload) newsRemoved();
}

}  // namespace skemo
