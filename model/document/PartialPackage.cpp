/*
 * Builds document packages under hidden names and gives them their real name by a rename at the
 * end. An object owns its hidden path from reservation until it is placed, moved from or
 * destroyed, and an empty path means it owns nothing. Leftovers of dead processes are recognised
 * by the process number in the name.
 */
#include "model/document/PartialPackage.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>

#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace skemo {

using base::Files;

namespace {

// Hidden names carry the maker's process number, so that a later run can tell which ones nobody is making any
// more. They have no extension, so nothing takes them for a package.
constexpr std::string_view kPrefix = ".partial-";

// The ID "x" serves only to get a package path whose last component is then cut off; no such
// document is touched.
std::string packagesFolder() {
    return Files::deletingLastPathComponent(*SMDocument::filePathForID("x", DocumentFileTypePackage));
}

}  // namespace

std::optional<PartialPackage> PartialPackage::reserve() {
    static std::atomic<unsigned> counter{0};
    const std::string folder = packagesFolder();
    if (!Files::isFolder(folder) && !Files::createFolder(folder)) return std::nullopt;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Process 812 with the counter at 4 gets ".partial-812-4". The counter is shared by the
        // whole process and atomic, so simultaneous reservations differ; the check below skips
        // leftovers of an earlier process with the same number.
        std::string path =
            Files::join(folder, std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (!Files::exists(path)) return PartialPackage(std::move(path));
    }
    base::log("Error: no free name to build a package in %s", folder.c_str());
    return std::nullopt;
}

void PartialPackage::removeAbandoned() {
    const std::string folder = packagesFolder();
    for (const auto& name : Files::contentsOfFolder(folder).value_or(std::vector<std::string>{})) {
        if (!name.starts_with(kPrefix)) continue;
        const char* begin = name.data() + kPrefix.size();
        const char* end = name.data() + name.size();
        pid_t pid = 0;
        const auto [stop, error] = std::from_chars(begin, end, pid);
        if (error != std::errc() || stop == begin || (stop != end && *stop != '-')) continue;
        // Signal 0 only probes. Any error but ESRCH, such as EPERM for another user's process,
        // means the maker still exists. Zero and negative numbers are not probed, since kill would
        // take them for process groups.
        if (pid == ::getpid() || (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH))) continue;
        Files::remove(Files::join(folder, name));
    }
}

// A moved-from string may keep its text, so it is cleared; otherwise the old object's destructor
// would remove the new owner's folder.
PartialPackage::PartialPackage(PartialPackage&& other) noexcept : _path(std::move(other._path)) { other._path.clear(); }

PartialPackage::~PartialPackage() {
    if (!_path.empty() && Files::exists(_path)) Files::remove(_path);
}

bool PartialPackage::place(const std::string& ID, bool checkStore) {
    const auto package = SMDocument::filePathForID(ID, DocumentFileTypePackage);
    if (!package || !Files::isFolder(_path)) return false;
    const std::string store = Files::join(_path, "data.smd");
    if (checkStore && Files::exists(store) && !SMDocument::storeOpensAtPath(store)) {
        base::log("Error: the store of %s does not open; the document is not taken in", ID.c_str());
        return false;
    }
    // Comes after the store check, which may migrate the store, so that the flush covers those
    // changes and the date too.
    if (!Files::setCreationDate(_path, base::Date::now(), false) || !Files::flushToDisk(_path)) return false;
    // The rename refuses a name that has been taken meanwhile, and is made durable in its folder.
    if (!Files::move(_path, *package)) return false;
    _path.clear();
    // The result is not checked: the package already has its real name, so the placing counts as
    // done.
    Files::flushToDisk(packagesFolder());
    return true;
}

}  // namespace skemo
