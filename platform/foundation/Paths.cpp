/*
 * Works out folder paths from the environment on every call, with nothing cached, so a changed
 * variable takes effect at the next call. A variable that is set but empty counts as unset and
 * gives way to the next choice. Only resourcePath looks at the disk.
 */
#include "platform/foundation/Paths.h"

#include <cstdlib>
#include <filesystem>

#ifndef SKEMO_DEFAULT_RESOURCE_DIR
#define SKEMO_DEFAULT_RESOURCE_DIR "resources"
#endif

namespace base {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// $XDG_<kind>_HOME (or _DIR) when set to an absolute path, else the fallback under the home folder.
std::string xdgBase(const char* variable, const char* homeFallback) {
    std::string base = environment(variable);
    if (!base.empty() && base.front() == '/') return base;
    std::string home = environment("HOME");
    // Without HOME the result is still absolute: the config folder becomes /tmp/.config/skemo.
    if (home.empty()) home = "/tmp";
    return home + "/" + homeFallback;
}

}  // namespace

std::string resourceDirectory() {
    std::string dir = environment("SKEMO_RESOURCES");
    return dir.empty() ? std::string(SKEMO_DEFAULT_RESOURCE_DIR) : dir;
}

std::string documentsDirectory() {
    std::string dir = environment("SKEMO_DOCUMENTS");
    return dir.empty() ? xdgBase("XDG_DATA_HOME", ".local/share") + "/skemo/Documents" : dir;
}

std::string configDirectory() {
    std::string dir = environment("SKEMO_CONFIG");
    return dir.empty() ? xdgBase("XDG_CONFIG_HOME", ".config") + "/skemo" : dir;
}

std::string picturesDirectory() { return xdgBase("XDG_PICTURES_DIR", "Pictures"); }

std::string resourcePath(const std::string& name) {
    // Joining an absolute path with operator/ below would discard the resource folder, so a
    // leading slash is refused first.
    if (name.empty() || name.front() == '/') return {};
    const std::filesystem::path relative(name);
    for (const auto& part : relative) {
        // Compared by whole components: "a/../b" is refused, while a file called "a..b" is
        // allowed.
        if (part == "..") return {};
    }
    const std::filesystem::path full = std::filesystem::path(resourceDirectory()) / relative;
    std::error_code error;
    // The error_code form does not throw; a failed lookup counts as a missing file.
    if (!std::filesystem::is_regular_file(full, error)) return {};
    return full.string();
}

}  // namespace base
