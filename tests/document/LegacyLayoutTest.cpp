/*
 * Exercises the two calls that turn older folder layouts into one package per document. Each test
 * lays out plain text files in the fixture's temporary folder, runs one migration and reads the
 * files back at their new places. The contents need not be real stores, since the moves are judged
 * by the bytes alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/document/SMDocument.h"
#include "tests/support/DocumentsFolder.h"

using skemo::SMDocument;
namespace fs = std::filesystem;

namespace {

class LegacyLayoutTest : public DocumentsFolder {
protected:
    // The parent folder is made first because opening an output stream does not create it.
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::ofstream(path(relative)) << text;
    }
    // A missing file reads as an empty string, so a match with a non-empty text also proves that
    // the file exists.
    std::string read(const std::string& relative) {
        std::ifstream in(path(relative));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(LegacyLayoutTest, Version20FilesBecomePackagesAndEmptiedFoldersGo) {
    write("data_files/A.smd", "store A");
    write("data_files/B.smd", "store B");
    write("icons/thumb_A.png", "icon A");
    write("backgrounds/bg_B.jpg", "jpeg B");
    SMDocument::migrateDataFilesFrom20();

    EXPECT_EQ(read(".data/A.smp/data.smd"), "store A");
    EXPECT_EQ(read(".data/A.smp/icon.png"), "icon A");
    EXPECT_EQ(read(".data/B.smp/data.smd"), "store B");
    EXPECT_FALSE(fs::exists(path(".data/B.smp/icon.png")));
    // The JPEG keeps its bytes and takes the package's own file name, so the .png ending says
    // nothing of the format.
    EXPECT_EQ(read(".data/B.smp/background.png"), "jpeg B");
    for (const char* folder : {"data_files", "icons", "backgrounds"}) EXPECT_FALSE(fs::exists(path(folder))) << folder;
    SMDocument::migrateDataFilesFrom20();  // nothing left to do
    EXPECT_EQ(read(".data/A.smp/data.smd"), "store A");
}

TEST_F(LegacyLayoutTest, WhatCannotBeMovedStaysWithItsFolder) {
    write("data_files/C.smd", "store C");
    write("icons/thumb_Unknown.png", "an icon of no document");
    // A package already holding a store is not overwritten, and the old store stays.
    write(".data/C.smp/data.smd", "newer store");
    SMDocument::migrateDataFilesFrom20();

    EXPECT_EQ(read(".data/C.smp/data.smd"), "newer store");
    EXPECT_EQ(read("data_files/C.smd"), "store C");
    EXPECT_EQ(read("icons/thumb_Unknown.png"), "an icon of no document");
}

TEST_F(LegacyLayoutTest, Version10StoresBecomePackages) {
    write("7.smd", "store 7");
    write("notes.txt", "not a store");
    SMDocument::migrateDataFilesFrom10();
    EXPECT_EQ(read(".data/7.smp/data.smd"), "store 7");
    EXPECT_FALSE(fs::exists(path("7.smd")));
    EXPECT_TRUE(fs::exists(path("notes.txt")));
}
