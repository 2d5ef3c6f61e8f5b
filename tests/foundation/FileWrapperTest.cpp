/*
 * Checks that a folder tree survives being read from disk, serialized, parsed and written out
 * again, and that forbidden names and malformed bytes give an empty result. In the serialized form
 * a dictionary stands for a folder and a data value for a regular file, so hostile trees are built
 * from plain property-list values. The fixture wraps such a tree in a valid envelope and gives
 * each test a fresh temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TemporaryFolder.h"

using base::Data;
using base::Dictionary;
using base::FileWrapper;
using base::Value;
namespace fs = std::filesystem;

namespace {

class FileWrapperTest : public ::testing::Test {
protected:
    std::string path(const std::string& relative) const { return _folder / relative; }
    static std::string read(const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Serialized bytes with the given root node, for crafting hostile input.
    static Data crafted(const Value& root) {
        // The format tag and version are the accepted ones, so a refusal of these bytes comes from
        // the root node. The result of write is dereferenced unchecked, so the root must be
        // something the writer accepts.
        Dictionary top;
        top.emplace("format", "skemo-file-wrapper");
        top.emplace("version", 1);
        top.emplace("root", root);
        return *base::PropertyList::write(top, base::PropertyListFormat::Binary);
    }

    TemporaryFolder _folder;
    // Initialized from _folder, so it has to stay declared after it.
    const fs::path _root = _folder.path();
};

}  // namespace

TEST_F(FileWrapperTest, FolderRoundTripsThroughBytesAndDisk) {
    fs::create_directories(path("pkg/audio"));
    std::ofstream(path("pkg/data.smd")) << "store";
    std::ofstream(path("pkg/audio/7.caf")) << "sound";
    fs::create_symlink("/etc/passwd", path("pkg/link"));

    auto wrapper = FileWrapper::fromPath(path("pkg"));
    ASSERT_TRUE(wrapper);
    EXPECT_FALSE(wrapper->entry("link"));  // links are left out
    auto bytes = wrapper->serializedRepresentation();
    ASSERT_TRUE(bytes);
    auto back = FileWrapper::fromSerializedRepresentation(*bytes);
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->entry("audio") && back->entry("audio")->isDirectory());

    ASSERT_TRUE(back->writeToPath(path("out")));
    EXPECT_EQ(read(path("out/data.smd")), "store");
    EXPECT_EQ(read(path("out/audio/7.caf")), "sound");
    EXPECT_FALSE(fs::exists(path("out/link")));
}

TEST_F(FileWrapperTest, WritingReplacesAFolderWhole) {
    fs::create_directories(path("target"));
    std::ofstream(path("target/old")) << "old";
    auto wrapper = FileWrapper::directory();
    ASSERT_TRUE(wrapper->addRegularFile("new", Data{'n'}));
    ASSERT_TRUE(wrapper->writeToPath(path("target")));
    EXPECT_FALSE(fs::exists(path("target/old")));
    EXPECT_EQ(read(path("target/new")), "n");
    // Nothing is left beside it.
    std::size_t siblings = 0;
    // _root held only the target before the write, so a leftover temporary or backup would raise
    // the count to 2.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(_root)) ++siblings;
    EXPECT_EQ(siblings, 1u);
}

TEST_F(FileWrapperTest, BadEntryNamesAreRefusedWhenAddedAndWhenParsed) {
    // The last name is built with an explicit length of 3. Without it the string would stop at the
    // NUL and become "a", which is a valid name.
    const std::vector<std::string> bad = {"", ".", "..", "../x", "/x", "a/b", std::string("a\0b", 3)};
    auto folder = FileWrapper::directory();
    for (const auto& name : bad) {
        EXPECT_FALSE(folder->addRegularFile(name, Data{1})) << name;
        // The writer refuses a key with a NUL in it, so that one is written with a stand-in byte that is then
        // turned into the NUL.
        std::string written = name;
        // Names without a NUL come through unchanged, so written equals name and the patching
        // below is skipped for them.
        std::replace(written.begin(), written.end(), '\0', '#');
        Dictionary root;
        root.emplace(written, Data{1});
        Data bytes = crafted(root);
        if (written != name) {
            auto at = std::search(bytes.begin(), bytes.end(), written.begin(), written.end());
            ASSERT_NE(at, bytes.end());
            std::copy(name.begin(), name.end(), at);
        }
        EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(bytes)) << name;
    }
    EXPECT_TRUE(folder->fileWrappers().empty());
    // A regular file cannot take children.
    EXPECT_FALSE(FileWrapper::regularFile({})->addRegularFile("x", {}));
}

TEST_F(FileWrapperTest, MalformedAndOversizedTreesGiveNothing) {
    EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(Data{1, 2, 3}));
    EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(crafted(Value(5))));  // neither file nor folder
    // These bytes decode as a property list, so the refusal has to come from what the dictionary
    // holds.
    Dictionary wrongTag;
    wrongTag.emplace("format", "other");
    EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(
        *base::PropertyList::write(wrongTag, base::PropertyListFormat::Binary)));

    Value deep = Data{1};
    // Runs maximumDepth + 2 times, each pass wrapping the tree in one more folder. A limit of 3
    // would give 5 nested folders around the file.
    for (int i = 0; i <= FileWrapper::maximumDepth + 1; ++i) {
        Dictionary level;
        level.emplace("d", deep);
        deep = level;
    }
    EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(crafted(deep)));

    Dictionary wide;
    // The inclusive bound makes one entry more than the limit, each under its own name.
    for (std::size_t i = 0; i <= FileWrapper::maximumEntries; ++i) wide.emplace("f" + std::to_string(i), Data{});
    EXPECT_FALSE(FileWrapper::fromSerializedRepresentation(crafted(wide)));
}

TEST_F(FileWrapperTest, ParseFailureWritesNothing) {
    auto parsed = FileWrapper::fromSerializedRepresentation(Data{0});
    EXPECT_FALSE(parsed);
    EXPECT_FALSE(fs::exists(path("anything")));
}
