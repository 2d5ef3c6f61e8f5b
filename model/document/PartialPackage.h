#pragma once

#include <optional>
#include <string>

namespace skemo {

// A document package being made (a copy, an import or an incoming package) under a hidden name of the packages
// folder, which the collection never lists. Only once the package is whole, checked and on the disk does it take
// its real name, in one rename; a package that fails, or whose maker is killed, never shows up half-made.
class PartialPackage {
public:
    // Picks a free hidden name in the packages folder, making that folder when it is missing; nothing is made
    // there yet. Nothing when the packages folder cannot be made.
    static std::optional<PartialPackage> reserve();
    // Removes the hidden folders of makers that are no longer running (killed, or crashed, mid-way).
    static void removeAbandoned();

    PartialPackage(PartialPackage&& other) noexcept;
    PartialPackage& operator=(PartialPackage&&) = delete;
    PartialPackage(const PartialPackage&) = delete;
    // Removes whatever was built at the hidden name unless it was placed.
    ~PartialPackage();

    // Where to build the package folder.
    const std::string& path() const { return _path; }

    // Dates the package now, makes all of it durable with one sync and renames it to the package of the ID, which
    // must not exist. When `checkStore` is set, the package's store must first open as a document (it is
    // migrated there when it is of an older version). False, with one log line, when any step fails.
    bool place(const std::string& ID, bool checkStore);

private:
    explicit PartialPackage(std::string path) : _path(std::move(path)) {}
    std::string _path;
};

}  // namespace skemo
