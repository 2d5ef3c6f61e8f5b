/*
 * Checks how a document ID becomes files on disk and how creating, copying, listing, renaming,
 * deleting and template installation treat those files. makePackage() gives packages fixed
 * creation dates close to 1970, so listings are ordered by chosen numbers, and a copy or template
 * dated at the time of the test sorts as newer. The current document is shared state that changes
 * what rename and delete do, so the tests that set it clear it again before they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "tests/support/DocumentsFolder.h"

using skemo::SMDocument;
namespace fs = std::filesystem;

namespace {

class SMDocumentFilesTest : public DocumentsFolder {
protected:
    // The date is set after the package exists, since it belongs to the folder on disk. ID must be
    // valid because the path is dereferenced directly.
    void makePackage(const std::string& ID, double unixTime) {
        ASSERT_TRUE(SMDocument::createFilePackageForID(ID));
        base::Files::setCreationDate(*SMDocument::filePathForID(ID, skemo::DocumentFileTypePackage),
                                     base::Date::fromUnixTime(unixTime));
    }
    // Keeps the order of the listing, so callers check sorting and membership in one comparison.
    std::vector<std::string> listedIDs(bool ascending) {
        std::vector<std::string> IDs;
        for (const auto& entry : SMDocument::listByDateAscending(ascending)) IDs.push_back(entry["ID"].stringValue());
        return IDs;
    }
};

}  // namespace

TEST_F(SMDocumentFilesTest, PathsFollowThePackageLayout) {
    // The plain numbers pin the values of the file types: 1 to 5 have a path, while 0 and 6 lie
    // just outside and give none. Type 2, the exchange file, sits beside .data and the rest sit
    // inside it.
    EXPECT_EQ(*SMDocument::filePathForID("Plan", 1), path(".data/Plan.smp"));
    EXPECT_EQ(*SMDocument::filePathForID("Plan", 2), path("Plan.smdz"));
    EXPECT_EQ(*SMDocument::filePathForID("Plan", 3), path(".data/Plan.smp/data.smd"));
    EXPECT_EQ(*SMDocument::filePathForID("Plan", 4), path(".data/Plan.smp/icon.png"));
    EXPECT_EQ(*SMDocument::filePathForID("Plan", 5), path(".data/Plan.smp/background.png"));
    EXPECT_FALSE(SMDocument::filePathForID("Plan", 6));
    EXPECT_FALSE(SMDocument::filePathForID("Plan", 0));
    EXPECT_EQ(*SMDocument::getIDFromFilepath("/x/y/Plan-2.smdz"), "Plan-2");
}

TEST_F(SMDocumentFilesTest, IDsThatWouldLeaveTheirFolderAreRefused) {
    // The explicit length 3 keeps the zero byte in the string; without it the text would end at
    // "a", which is a valid ID. The 251 characters are one more than the longest ID accepted
    // below.
    const std::vector<std::string> bad_ids = {
        "", ".", "..", "a/b", "../x", std::string("a\0b", 3), std::string(251, 'x')};
    for (const std::string& bad : bad_ids) {
        EXPECT_FALSE(SMDocument::isValidID(bad)) << bad;
        EXPECT_FALSE(SMDocument::filePathForID(bad, 1)) << bad;
        EXPECT_FALSE(SMDocument::createFilePackageForID(bad)) << bad;
    }
    EXPECT_TRUE(SMDocument::isValidID("Document_2012-03-03_14-05-09"));
    // 250 characters plus the five of ".smdz" make 255, the usual limit for one file name.
    EXPECT_TRUE(SMDocument::isValidID(std::string(250, 'x')));
}

TEST_F(SMDocumentFilesTest, CreatingAPackageFailsWhenAFileIsInTheWay) {
    ASSERT_TRUE(SMDocument::createFilePackageForID("A"));
    EXPECT_TRUE(fs::is_directory(path(".data/A.smp")));
    EXPECT_TRUE(SMDocument::createFilePackageForID("A"));  // already there
    // A plain file holds the name the folder would need, so unlike the repeated call above this
    // one cannot count as already done.
    std::ofstream(path(".data/B.smp")) << "not a folder";
    EXPECT_FALSE(SMDocument::createFilePackageForID("B"));
}

TEST_F(SMDocumentFilesTest, SavesFilesIntoThePackage) {
    const base::Data bytes = {1, 2, 3};
    // No package P has been made before this call, so saving also has to create the folder.
    EXPECT_TRUE(SMDocument::saveFileToPackageWithID("P", skemo::DocumentFileTypeThumbnail, bytes));
    EXPECT_EQ(*base::Files::readFile(path(".data/P.smp/icon.png"), 100), bytes);
    // A store is copied in from a path; a missing source is refused, the package's own store path accepted.
    std::ofstream(path("incoming.smd")) << "store";
    EXPECT_TRUE(SMDocument::saveFileToPackageWithID("P", skemo::DocumentFileTypeStore, path("incoming.smd")));
    EXPECT_TRUE(fs::exists(path(".data/P.smp/data.smd")));
    EXPECT_FALSE(SMDocument::saveFileToPackageWithID("P", skemo::DocumentFileTypeStore, path("missing.smd")));
    // Source and target are the same file here; a copy that cleared its target first would lose
    // the store.
    EXPECT_TRUE(
        SMDocument::saveFileToPackageWithID("P", skemo::DocumentFileTypeStore, *SMDocument::filePathForID("P", 3)));
    // Bytes are accepted for single files such as the thumbnail. A store has to come from a path,
    // a package is a folder, and 0 is no file type, so these three are refused.
    EXPECT_FALSE(SMDocument::saveFileToPackageWithID("P", skemo::DocumentFileTypeStore, bytes));
    EXPECT_FALSE(SMDocument::saveFileToPackageWithID("P", skemo::DocumentFileTypePackage, bytes));
    EXPECT_FALSE(SMDocument::saveFileToPackageWithID("P", 0, bytes));
}

TEST_F(SMDocumentFilesTest, CopyNamesCountOnFromTheSourceNumber) {
    makePackage("Plan", 1000);
    // Whether a name is taken is decided by the packages in the documents folder, yet the result
    // stays in the folder of the path passed in, here /in.
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/Plan.smp"), "/in/Plan-1.smp");
    makePackage("Plan-1", 1001);
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/Plan.smp"), "/in/Plan-2.smp");
    // Counting starts after the source's own number: Plan-1 tries 2, which is free.
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/Plan-1.smp"), "/in/Plan-2.smp");
    makePackage("Plan-9", 1002);
    // Plan-2 is still free, but the count goes on from 9 and does not fill gaps, so the result is
    // Plan-10.
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/Plan-9.smp"), "/in/Plan-10.smp");
    // "x" is not a number, so it stays part of the name and "-1" is added after it, before the
    // extension.
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/Plan-x.smdz"), "/in/Plan-x-1.smdz");
    EXPECT_FALSE(SMDocument::filepathForCopyOfFilepath(""));

    // A number past the integer range saturates, and when that name is taken too the whole name is numbered.
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/y-99999999999999999999.smp"),
              "/in/y-9223372036854775807.smp");
    makePackage("y-9223372036854775807", 1003);
    EXPECT_EQ(*SMDocument::filepathForCopyOfFilepath("/in/y-99999999999999999999.smp"),
              "/in/y-99999999999999999999-1.smp");
}

TEST_F(SMDocumentFilesTest, GeneratedIDsMoveOnBySecondsWhileTaken) {
    const auto first = SMDocument::generateID();
    ASSERT_TRUE(first);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(first->rfind("Document_", 0), 0u);
    EXPECT_EQ(first->size(), std::string("Document_2012-03-03_14-05-09").size());
    // Taking the first ID forces the next call to move on even when it runs within the same
    // second.
    ASSERT_TRUE(SMDocument::createFilePackageForID(*first));
    const auto second = SMDocument::generateID();
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    // The fields are zero-padded and run from year to second, so comparing text compares times:
    // "14-05-09" comes before "14-05-10".
    EXPECT_LT(*first, *second);  // the same format sorts by time
}

TEST_F(SMDocumentFilesTest, ListSortsByCreationDateAndRenameKeepsIt) {
    makePackage("Old", 1000);
    makePackage("Mid", 2000);
    makePackage("New", 3000);
    EXPECT_EQ(listedIDs(true), (std::vector<std::string>{"Old", "Mid", "New"}));
    EXPECT_EQ(listedIDs(false), (std::vector<std::string>{"New", "Mid", "Old"}));

    // The renamed package keeps its date of 1000 and so stays first; a fresh date would move it
    // behind New.
    ASSERT_TRUE(SMDocument::renameDocumentWithID("Old", "Renamed"));
    EXPECT_EQ(listedIDs(true), (std::vector<std::string>{"Renamed", "Mid", "New"}));

    // A duplicate is dated now, so it is the newest.
    const auto copy = SMDocument("Mid").duplicate();
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, "Mid-1");
    EXPECT_EQ(listedIDs(false).front(), "Mid-1");

    const auto list = SMDocument::listByDateAscending(true);
    EXPECT_EQ(list.front()["tag"], base::Value(0));
}

TEST_F(SMDocumentFilesTest, RenameRefusals) {
    makePackage("A", 1);
    makePackage("B", 2);
    EXPECT_FALSE(SMDocument::renameDocumentWithID("A", "B"));  // taken
    EXPECT_FALSE(SMDocument::renameDocumentWithID("", "C"));
    EXPECT_FALSE(SMDocument::renameDocumentWithID("A", "../C"));
    // Renaming to the same name succeeds although that name is taken, by the document itself.
    EXPECT_TRUE(SMDocument::renameDocumentWithID("A", "A"));
    // Being the current document is enough to block the rename; this one has a package but no
    // store.
    SMDocument::setCurrentDocument(std::make_shared<SMDocument>("A"));
    EXPECT_FALSE(SMDocument::renameDocumentWithID("A", "C"));  // open
    SMDocument::setCurrentDocument(nullptr);
    EXPECT_TRUE(fs::exists(path(".data/A.smp")));
    EXPECT_TRUE(fs::exists(path(".data/B.smp")));
}

TEST_F(SMDocumentFilesTest, DeletingTheOpenDocumentKeepsItsPackage) {
    makePackage("Open", 1);
    std::ofstream(path(".data/Open.smp/data.smd")) << "store";
    std::ofstream(path(".data/Open.smp/icon.png")) << "icon";
    SMDocument::setCurrentDocument(std::make_shared<SMDocument>("Open"));
    // While the document is open, deleting removes its store but leaves the package folder and the
    // icon. The same call after closing removes the whole package.
    EXPECT_TRUE(SMDocument::deleteDocumentWithID("Open"));
    EXPECT_FALSE(fs::exists(path(".data/Open.smp/data.smd")));
    EXPECT_TRUE(fs::exists(path(".data/Open.smp/icon.png")));
    SMDocument::setCurrentDocument(nullptr);

    EXPECT_TRUE(SMDocument::deleteDocumentWithID("Open"));
    EXPECT_FALSE(fs::exists(path(".data/Open.smp")));
    EXPECT_FALSE(SMDocument::deleteDocumentWithID(""));
}

TEST_F(SMDocumentFilesTest, ExistenceCountsLegacyStoresToo) {
    EXPECT_FALSE(SMDocument::doesIDExists("Old"));
    // With no packages there is no value at all, as opposed to an empty list.
    EXPECT_FALSE(SMDocument::existingIDs());
    fs::create_directories(path("data_files"));
    // A store directly in data_files, without any package, makes the ID count as taken and
    // supplies its date.
    std::ofstream(path("data_files/Old.smd")) << "legacy";
    EXPECT_TRUE(SMDocument::doesIDExists("Old"));
    EXPECT_TRUE(SMDocument::dateForID("Old"));
    EXPECT_FALSE(SMDocument::doesIDExists(""));
}

TEST_F(SMDocumentFilesTest, TemplatesInstallOnceWithoutReplacingFiles) {
    const std::string resources = path("resources");
    fs::create_directories(resources + "/2.1");
    std::ofstream(resources + "/2.1/b-chart.smd") << "b store";
    std::ofstream(resources + "/2.1/A-flow.smd") << "a store";
    std::ofstream(resources + "/2.1/A-flow.png") << "a icon";
    std::ofstream(resources + "/2.1/notes.txt") << "not a template";
    ::setenv("SKEMO_RESOURCES", resources.c_str(), 1);
    // The user already has a document with a template's name, so the install must leave its store
    // alone.
    ASSERT_TRUE(SMDocument::createFilePackageForID("b-chart"));
    std::ofstream(path(".data/b-chart.smp/data.smd")) << "the user's own";

    SMDocument::installTemplates();
    ::unsetenv("SKEMO_RESOURCES");

    std::ifstream kept(path(".data/b-chart.smp/data.smd"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's own");
    EXPECT_TRUE(fs::exists(path(".data/A-flow.smp/data.smd")));
    EXPECT_TRUE(fs::exists(path(".data/A-flow.smp/icon.png")));
    EXPECT_FALSE(fs::exists(path(".data/notes.smp")));
    // The first template in name order was installed last.
    EXPECT_EQ(listedIDs(false).front(), "A-flow");
    EXPECT_FALSE(SMDocument::templatesNeedInstalling());
}

TEST_F(SMDocumentFilesTest, ACopyTakesItsNameOnlyWhenWholeAndWhatKilledMakersLeftIsCleared) {
    makePackage("Plan", 1000);
    std::ofstream(path(".data/Plan.smp/icon.png")) << "icon";
    // Half-made packages: one of a process that is gone, one of this process that is still at work.
    const pid_t gone = ::fork();
    // _exit ends the child at once, without running the test program's exit handlers or flushing
    // its copied buffers. The parent then waits for it, because an unreaped child would still
    // count as an existing process.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The folder name carries the maker's process ID, which is how an abandoned folder can be told
    // from one still in use.
    const std::string abandoned = ".data/.partial-" + std::to_string(gone) + "-3";
    const std::string working = ".data/.partial-" + std::to_string(::getpid()) + "-999";
    fs::create_directories(path(abandoned));
    fs::create_directories(path(working));

    EXPECT_EQ(SMDocument("Plan").duplicate(), "Plan-1");
    EXPECT_FALSE(fs::exists(path(abandoned)));
    EXPECT_TRUE(fs::exists(path(working)));
    std::ifstream icon(path(".data/Plan-1.smp/icon.png"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(icon), {}), "icon");
    // The working folder is still in .data at this point, so this also shows that half-made
    // packages are not listed.
    EXPECT_EQ(listedIDs(false), (std::vector<std::string>{"Plan-1", "Plan"}));
    // Removed by hand because its maker is alive and no copy will clear it; left in place it would
    // fail the extension check below.
    fs::remove_all(path(working));

    // A copy that cannot be made (a pipe in the package) leaves no document and nothing hidden either.
    ASSERT_EQ(::mkfifo(path(".data/Plan.smp/pipe").c_str(), 0600), 0);
    EXPECT_FALSE(SMDocument("Plan").duplicate());
    for (const auto& entry : fs::directory_iterator(path(".data")))
        EXPECT_EQ(entry.path().extension(), ".smp") << entry.path();
    EXPECT_EQ(listedIDs(false), (std::vector<std::string>{"Plan-1", "Plan"}));
}
