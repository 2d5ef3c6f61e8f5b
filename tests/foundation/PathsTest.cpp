/*
 * Checks where the foundation layer looks for resources, documents, configuration and pictures.
 * The folders follow environment variables, which the tests set before each group of lookups.
 * Those variables belong to the whole process and outlast a test, so the second test first unsets
 * the overrides for the two folders whose defaults it checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/Paths.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

TEST(PathsTest, EnvironmentMovesEveryFolder) {
    const TemporaryFolder folder;
    const fs::path dir = folder.path();
    fs::create_directories(dir / "res");
    std::ofstream(dir / "res" / "bg01.png") << "x";
    // The file outside really exists, so an empty result for "../outside/secret" shows that
    // leaving the folder was refused, not that the file was missing.
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "secret") << "x";

    ::setenv("SKEMO_RESOURCES", (dir / "res").c_str(), 1);
    ::setenv("SKEMO_DOCUMENTS", (dir / "docs").c_str(), 1);
    ::setenv("SKEMO_CONFIG", (dir / "cfg").c_str(), 1);
    EXPECT_EQ(base::resourceDirectory(), (dir / "res").string());
    EXPECT_EQ(base::documentsDirectory(), (dir / "docs").string());
    EXPECT_EQ(base::configDirectory(), (dir / "cfg").string());

    EXPECT_EQ(base::resourcePath("bg01.png"), (dir / "res" / "bg01.png").string());
    // Names that would leave the resource folder, and names of missing files, find nothing.
    for (const char* name : {"../outside/secret", "/etc/passwd", "", "missing.png", "."}) {
        // The "." case names the resource folder itself, which exists but is no resource.
        EXPECT_EQ(base::resourcePath(name), "") << name;
    }
}

TEST(PathsTest, DefaultsFollowTheXdgFolders) {
    ::unsetenv("SKEMO_DOCUMENTS");
    ::unsetenv("SKEMO_CONFIG");
    ::setenv("XDG_DATA_HOME", "/data", 1);
    ::setenv("XDG_CONFIG_HOME", "/config", 1);
    EXPECT_EQ(base::documentsDirectory(), "/data/skemo/Documents");
    EXPECT_EQ(base::configDirectory(), "/config/skemo");
    // A relative XDG folder is ignored, as the base-directory rules ask.
    ::setenv("XDG_DATA_HOME", "relative", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(base::documentsDirectory(), "/home/someone/.local/share/skemo/Documents");
    // The pictures folder likewise, from $XDG_PICTURES_DIR or else ~/Pictures.
    ::setenv("XDG_PICTURES_DIR", "/photos", 1);
    EXPECT_EQ(base::picturesDirectory(), "/photos");
    ::setenv("XDG_PICTURES_DIR", "photos", 1);
    // A relative value is passed over here too, and the result falls back to HOME as set above.
    EXPECT_EQ(base::picturesDirectory(), "/home/someone/Pictures");
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(base::picturesDirectory(), "/home/someone/Pictures");
}
