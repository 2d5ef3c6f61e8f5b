/*
 * Folders get unique names from mkdtemp, and the documents variant publishes its paths through
 * environment variables, which child processes inherit.
 */
#include "tests/support/TemporaryFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

TemporaryFolder::TemporaryFolder() {
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root && *root ? root : "/tmp") + "/skemo-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so the pattern then holds the real path.
    if (::mkdtemp(pattern.data()) != nullptr) {
        _path = pattern;
    } else {
        std::fprintf(stderr, "could not make a temporary folder from %s\n", pattern.c_str());
    }
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing from the destructor.
    if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
}

TemporaryDocumentsFolder::TemporaryDocumentsFolder() {
    // Made once and removed when the program ends, after every test that wrote defaults into it.
    static const TemporaryFolder config;
    ::setenv("SKEMO_CONFIG", config.path().c_str(), 1);
    ::setenv("SKEMO_DOCUMENTS", _folder.path().c_str(), 1);
}
