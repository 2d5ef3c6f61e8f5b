/*
 * Checks the path-string functions on a table of cases, and the functions that touch the disk by
 * running them in a temporary folder and inspecting what is left there. Failures come back as
 * false or an empty result, so the tests also look at the disk afterwards: a refused or failed
 * operation should leave the old contents in place and no stray entries behind. Most setup goes
 * through put, which itself relies on the atomic write, so a fault there can surface in other
 * tests.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/foundation/Files.h"
#include "tests/support/TemporaryFolder.h"

using base::Data;
using base::Date;
using base::Files;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so comparisons
// need nonempty text to prove that the file exists.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ASSERT_TRUE returns only from this helper. After a failed write the test is marked failed but
// its body goes on.
void put(const std::string& path, const std::string& text) { ASSERT_TRUE(Files::writeAtomically(path, text)); }

}  // namespace

TEST(FilesTest, PathPiecesFollowTheLastComponent) {
    struct Case {
        const char* path;
        const char* last;
        const char* extension;
        const char* withoutExtension;
        const char* folder;
    };
    // Trailing slashes are ignored and only the last dot of the last component counts, so
    // "/docs/My.Doc.smp/" gives "smp" and "/docs/My.Doc". A leading dot, as in ".created", starts
    // a name and not an extension, and a dot in a parent folder has no effect. The root is its own
    // last component and its own parent.
    const Case cases[] = {
        {"a/b/c.txt", "c.txt", "txt", "a/b/c", "a/b"},
        {"/docs/My.Doc.smp/", "My.Doc.smp", "smp", "/docs/My.Doc", "/docs"},
        {"pack.tar.gz", "pack.tar.gz", "gz", "pack.tar", ""},
        {"dir.d/plain", "plain", "", "dir.d/plain", "dir.d"},
        {"a/.created", ".created", "", "a/.created", "a"},
        {"/top", "top", "", "/top", "/"},
        {"/", "/", "", "/", "/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Files::lastPathComponent(c.path), c.last);
        EXPECT_EQ(Files::pathExtension(c.path), c.extension);
        EXPECT_EQ(Files::deletingPathExtension(c.path), c.withoutExtension);
        EXPECT_EQ(Files::deletingLastPathComponent(c.path), c.folder);
    }
    EXPECT_EQ(Files::join("a", "b"), "a/b");
    // Slashes on both sides of the seam collapse into one, and an empty side adds none.
    EXPECT_EQ(Files::join("a/", "/b"), "a/b");
    EXPECT_EQ(Files::join("", "b"), "b");
    EXPECT_EQ(Files::join("a", ""), "a");
}

TEST(FilesTest, CreatesNestedFoldersAndListsThemSorted) {
    TemporaryFolder tmp;
    ASSERT_TRUE(Files::createFolder(tmp / "x/y/z"));
    EXPECT_TRUE(Files::createFolder(tmp / "x/y/z")) << "an existing folder is fine";
    put(tmp / "x/b.txt", "b");
    put(tmp / "x/.hidden", "h");
    EXPECT_TRUE(Files::isFolder(tmp / "x/y"));
    EXPECT_FALSE(Files::isFolder(tmp / "x/b.txt"));
    EXPECT_TRUE(Files::exists(tmp / "x/b.txt"));
    EXPECT_FALSE(Files::exists(tmp / "x/none"));
    // The listing holds bare names, includes hidden ones and does not descend, so "z" inside "y"
    // is absent.
    EXPECT_EQ(Files::contentsOfFolder(tmp / "x"), (std::vector<std::string>{".hidden", "b.txt", "y"}));

    EXPECT_FALSE(Files::contentsOfFolder(tmp / "missing"));
    EXPECT_FALSE(Files::createFolder(tmp / "x/b.txt/sub")) << "a file stands in the way";
}

TEST(FilesTest, CopiesFoldersRecursivelyWithoutFollowingLinks) {
    TemporaryFolder tmp;
    ASSERT_TRUE(Files::createFolder(tmp / "src/audio"));
    put(tmp / "src/data.smd", "store");
    put(tmp / "src/audio/7.caf", "sound");
    put(tmp / "outside", "secret");
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "src/link").c_str()), 0);

    ASSERT_TRUE(Files::copy(tmp / "src", tmp / "dst"));
    EXPECT_EQ(contents(tmp / "dst/data.smd"), "store");
    EXPECT_EQ(contents(tmp / "dst/audio/7.caf"), "sound");
    struct stat info;
    // lstat examines the link itself. stat would follow it and report the regular file outside.
    ASSERT_EQ(::lstat((tmp / "dst/link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link is copied as a link, not as the file it points to";

    EXPECT_FALSE(Files::copy(tmp / "src", tmp / "dst")) << "an existing destination is never overwritten";
    EXPECT_FALSE(Files::copy(tmp / "src", tmp / "src/audio/again")) << "a folder cannot be copied into itself";
    // The refusal has to come before anything is created inside the source.
    EXPECT_FALSE(Files::exists(tmp / "src/audio/again"));
    EXPECT_FALSE(Files::copy(tmp / "missing", tmp / "other"));
    EXPECT_FALSE(Files::exists(tmp / "other"));
}

TEST(FilesTest, MovesAndRemoves) {
    TemporaryFolder tmp;
    ASSERT_TRUE(Files::createFolder(tmp / "a/inner"));
    put(tmp / "a/inner/f", "1");
    put(tmp / "taken", "keep");

    EXPECT_FALSE(Files::move(tmp / "a", tmp / "taken"));
    EXPECT_EQ(contents(tmp / "taken"), "keep");
    // This can succeed only if the refused move above left the source where it was.
    ASSERT_TRUE(Files::move(tmp / "a", tmp / "b"));
    EXPECT_FALSE(Files::exists(tmp / "a"));
    EXPECT_EQ(contents(tmp / "b/inner/f"), "1");

    EXPECT_TRUE(Files::remove(tmp / "b"));
    EXPECT_FALSE(Files::exists(tmp / "b"));
    EXPECT_FALSE(Files::remove(tmp / "b")) << "removing what is not there is reported";
}

TEST(FilesTest, MovesAcrossFileSystemsByCopying) {
    TemporaryFolder tmp;
    struct stat here, shm;
    // Different device numbers mean different file systems, where a plain rename fails and the
    // move has to copy and then delete. On a shared device the test would not reach that path.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(tmp.path().c_str(), &here) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on another file system than the temporary folder";
    }
    ASSERT_TRUE(Files::createFolder(tmp / "pkg/audio"));
    put(tmp / "pkg/audio/1.caf", "note");
    // The process ID keeps concurrent runs apart. The target lies outside the temporary folder, so
    // the test removes it itself.
    const std::string target = "/dev/shm/skemo-move-" + std::to_string(::getpid());
    ASSERT_TRUE(Files::move(tmp / "pkg", target));
    EXPECT_FALSE(Files::exists(tmp / "pkg"));
    EXPECT_EQ(contents(target + "/audio/1.caf"), "note");
    EXPECT_TRUE(Files::remove(target));
}

TEST(FilesTest, AtomicWriteReplacesContentsAndKeepsPermissions) {
    TemporaryFolder tmp;
    const std::string path = tmp / "doc";
    put(path, "old");
    // Setting the mode explicitly makes the starting point independent of the umask. A replacement
    // file would otherwise bring its own mode.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    put(path, "new contents");
    EXPECT_EQ(contents(path), "new contents");
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file-type bits that st_mode also carries.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(Files::contentsOfFolder(tmp.path()), std::vector<std::string>{"doc"}) << "no temporary file is left";

    const std::string longest(255, 'n');  // the longest name a file may have still gets a temporary beside it
    put(tmp / longest, "x");
    EXPECT_EQ(contents(tmp / longest), "x");
}

TEST(FilesTest, FailedAtomicWriteLeavesTheOldFileIntact) {
    TemporaryFolder tmp;
    const std::string path = tmp / "doc";
    put(path, "old");

    // A file-size limit makes the write itself fail partway, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without privileges.
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    // Exceeding the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 64 KiB is far over the 1024-byte limit, so the write cannot complete. The result is kept in
    // a variable until the limit and signal handler are restored, so that the checks run under
    // normal conditions.
    const bool written = Files::writeAtomically(path, std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(Files::contentsOfFolder(tmp.path()), std::vector<std::string>{"doc"});
    // Missing parent folders are an error and are not created on the way.
    EXPECT_FALSE(Files::writeAtomically(tmp / "no/such/folder/doc", std::string_view("x")));
}

TEST(FilesTest, ReplacesAFolderInOneStep) {
    TemporaryFolder tmp;
    ASSERT_TRUE(Files::createFolder(tmp / "doc.smp"));
    put(tmp / "doc.smp/old", "1");
    ASSERT_TRUE(Files::createFolder(tmp / "new"));
    put(tmp / "new/fresh", "2");

    ASSERT_TRUE(Files::replaceFolder(tmp / "doc.smp", tmp / "new"));
    EXPECT_EQ(Files::contentsOfFolder(tmp / "doc.smp"), std::vector<std::string>{"fresh"});
    // The new folder is moved into place, not copied, so its old name is gone too.
    EXPECT_EQ(Files::contentsOfFolder(tmp.path()), std::vector<std::string>{"doc.smp"});

    ASSERT_TRUE(Files::createFolder(tmp / "other"));
    EXPECT_TRUE(Files::replaceFolder(tmp / "first.smp", tmp / "other")) << "a missing folder is simply created";
    EXPECT_TRUE(Files::isFolder(tmp / "first.smp"));
    // A missing replacement must be noticed before the existing folder is touched.
    EXPECT_FALSE(Files::replaceFolder(tmp / "doc.smp", tmp / "missing"));
    EXPECT_EQ(Files::contentsOfFolder(tmp / "doc.smp"), std::vector<std::string>{"fresh"});
}

TEST(FilesTest, ReadingRefusesFilesOverTheCap) {
    TemporaryFolder tmp;
    put(tmp / "f", "12345");
    // The cap is inclusive: five bytes fit a cap of 5 and are refused at 4, with no shortened
    // result.
    EXPECT_EQ(Files::readFile(tmp / "f", 5), (Data{'1', '2', '3', '4', '5'}));
    EXPECT_FALSE(Files::readFile(tmp / "f", 4));
    put(tmp / "empty", "");
    // An empty file gives a present but empty value, distinct from the missing value that reports
    // failure.
    EXPECT_EQ(Files::readFile(tmp / "empty", 0), Data{});
    EXPECT_FALSE(Files::readFile(tmp.path(), 100)) << "a folder is not a file";
    EXPECT_FALSE(Files::readFile(tmp / "missing", 100));
}

TEST(FilesTest, CreationDateTravelsWithThePackage) {
    TemporaryFolder tmp;
    ASSERT_TRUE(Files::createFolder(tmp / "a.smp"));
    // A date far in the past cannot be confused with the folder's own time, and the .25 shows
    // whether fractions of a second survive.
    const Date made = Date::fromUnixTime(1300000000.25);
    ASSERT_TRUE(Files::setCreationDate(tmp / "a.smp", made));
    EXPECT_EQ(Files::lastPathComponent(tmp / "a.smp/.created"), Files::creationRecordName);

    ASSERT_TRUE(Files::copy(tmp / "a.smp", tmp / "copy.smp"));
    ASSERT_TRUE(Files::move(tmp / "a.smp", tmp / "renamed.smp"));
    for (const char* name : {"copy.smp", "renamed.smp"}) {
        SCOPED_TRACE(name);
        const std::optional<Date> read = Files::creationDate(tmp / name);
        ASSERT_TRUE(read);
        // Doubles of this size are about 2.4e-7 apart, so the tolerance allows for rounding in
        // storage but not for a lost fraction.
        EXPECT_NEAR(read->unixTime(), made.unixTime(), 1e-6);
    }
}

TEST(FilesTest, CreationDateFallsBackToTheFolderTime) {
    TemporaryFolder tmp;
    ASSERT_TRUE(Files::createFolder(tmp / "plain.smp"));
    ASSERT_TRUE(Files::createFolder(tmp / "damaged.smp"));
    // The text cannot be read as a date. It is written before the stat below because adding an
    // entry changes the folder's modification time.
    put(tmp / "damaged.smp/.created", "yesterday");
    struct stat info;
    for (const char* name : {"plain.smp", "damaged.smp"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(::stat((tmp / name).c_str(), &info), 0);
        const std::optional<Date> read = Files::creationDate(tmp / name);
        ASSERT_TRUE(read);
        // tv_sec leaves out the fraction, so the two values may differ by almost a second.
        EXPECT_NEAR(read->unixTime(), static_cast<double>(info.st_mtim.tv_sec), 1.0);
    }
    EXPECT_FALSE(Files::creationDate(tmp / "missing.smp"));
    EXPECT_FALSE(Files::setCreationDate(tmp / "missing.smp", Date::now()));
}
