/*
 * Gives a test a uniquely named folder under TMPDIR, or under /tmp when that is unset or empty.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder for one test, removed with everything in it when the test ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* root = std::getenv("TMPDIR");
        std::string pattern = std::string(root && *root ? root : "/tmp") + "/skemo-test-XXXXXX";
        // mkdtemp replaces the X characters in place. If it fails the path stays empty, and the
        // destructor then removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~TemporaryFolder() {
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return _path; }
    std::string operator/(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};
