/*
 * Takes documents out to exchange files and back in on a documents folder on disk, then compares
 * packages, bytes and what is left behind. Many tests start from makePlan(), which commits one
 * document and keeps its store bytes in planStore as the yardstick for later copies. The
 * containers come from the exporter or are built by hand around the same serialized wrapper, and
 * go in through the import calls or download(). The audio switch sits in a shared object that
 * outlives a test, so the fixture turns it off on both sides of each one.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/MainObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/DocumentsFolder.h"

using skemo::SMDocument;
namespace fs = std::filesystem;

namespace {

class SMDocumentExchangeTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        // AudioTravelsOnlyWhenAsked leaves the switch on; were it not put back, a later test's
        // export would carry the audio folder too.
        skemo::MainObject::sharedMainObject().setExportAudio(false);
    }
    void TearDown() override {
        skemo::MainObject::sharedMainObject().setExportAudio(false);
        DocumentsFolder::TearDown();
    }

    // A document with a real store (imports refuse stores that do not open), a thumbnail and an audio note.
    void makePlan() {
        {
            auto document = SMDocument::documentWithID("Plan");
            ASSERT_TRUE(document);
            ASSERT_TRUE(document->commit());
        }
        // Read before any import runs, so later comparisons are against the store as the commit
        // left it.
        planStore = read(".data/Plan.smp/data.smd");
        write(".data/Plan.smp/icon.png", "icon bytes");
        fs::create_directories(path(".data/Plan.smp/audio"));
        write(".data/Plan.smp/audio/3.caf", "sound");
    }
    // The parent folder must already exist: the stream creates the file but no folders, and a
    // failed open is not reported here.
    void write(const std::string& relative, const std::string& text) { std::ofstream(path(relative)) << text; }
    // A missing file reads as an empty string, so comparing with non-empty text also proves that
    // the file is there.
    std::string read(const std::string& relative) {
        std::ifstream in(path(relative));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) { return fs::exists(path(relative)); }
    // Nothing half-made is left in the packages folder: every entry there is a whole package.
    void expectOnlyPackages() {
        // A leftover named like ".partial-12-3" has an empty extension, because a leading dot does
        // not start one, and so fails this check.
        for (const auto& entry : fs::directory_iterator(path(".data"))) {
            EXPECT_EQ(entry.path().extension(), ".smp") << entry.path();
        }
    }
    // Undoes the gzip layer of an in-memory export, leaving the wrapper bytes that tests can
    // parse, alter or pack differently. Call makePlan() first: the results are dereferenced
    // directly, so Plan has to exist.
    base::Data serializedPlan() {
        auto bytes = base::Gzip::decompress(*SMDocument::exportToNSDataDocumentWithID("Plan"), 1 << 20);
        return *bytes;
    }

    std::string planStore;
};

}  // namespace

TEST_F(SMDocumentExchangeTest, ImportWhileTheIDExistsMakesAnIdenticalCopy) {
    makePlan();
    // With false the export will not replace an existing file, so it succeeds here because
    // Plan.smdz is not there yet.
    ASSERT_TRUE(SMDocument::exportToDiskDocumentWithID("Plan", false));
    ASSERT_TRUE(fs::exists(path("Plan.smdz")));
    // The command-line tool judges the file independently of the project's own Gzip code; exit
    // status 0 means the whole stream checks out.
    EXPECT_EQ(std::system(("gzip -t '" + path("Plan.smdz") + "'").c_str()), 0);

    // The ID comes from the file name. "Plan" is taken, so the import moves on to the first free
    // number and gives "Plan-1".
    ASSERT_EQ(SMDocument::importFromPathGivingID(path("Plan.smdz")), "Plan-1");
    EXPECT_EQ(read(".data/Plan-1.smp/data.smd"), planStore);
    EXPECT_EQ(read(".data/Plan-1.smp/icon.png"), "icon bytes");
    EXPECT_FALSE(fs::exists(path(".data/Plan-1.smp/audio")));  // audio stays home unless asked
    EXPECT_EQ(read(".data/Plan.smp/data.smd"), planStore);
    EXPECT_TRUE(fs::exists(path(".data/Plan.smp/audio/3.caf")));
    // The copy is dated now, so it lists as the newest.
    EXPECT_EQ(SMDocument::listByDateAscending(false).front()["ID"].stringValue(), "Plan-1");
}

TEST_F(SMDocumentExchangeTest, AudioTravelsOnlyWhenAsked) {
    makePlan();
    auto without = base::FileWrapper::fromSerializedRepresentation(serializedPlan());
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->entry("audio"));
    EXPECT_FALSE(without->entry(".created"));
    // The switch is read at export time, so the document has to be serialized again after the
    // change; the wrapper parsed above stays without audio.
    skemo::MainObject::sharedMainObject().setExportAudio(true);
    auto with = base::FileWrapper::fromSerializedRepresentation(serializedPlan());
    // A folder in the package becomes a nested wrapper with entries of its own, hence the second
    // lookup for the file.
    ASSERT_TRUE(with && with->entry("audio"));
    EXPECT_TRUE(with->entry("audio")->entry("3.caf"));
}

TEST_F(SMDocumentExchangeTest, ZlibAndUncompressedContainersImport) {
    makePlan();
    const base::Data raw = serializedPlan();
    // The stream is a temporary that is closed at the end of the statement, so the bytes are on
    // disk before the import opens the file.
    std::ofstream(path("Raw.smdz"), std::ios::binary)
        .write(reinterpret_cast<const char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    // compressBound gives the worst-case size for the buffer. compress then overwrites size with
    // the length really used, and the resize cuts the unused tail that would otherwise end up in
    // the file.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    base::Data zlibbed(size);
    ASSERT_EQ(compress(zlibbed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    zlibbed.resize(size);
    std::ofstream(path("Zlib.smdz"), std::ios::binary)
        .write(reinterpret_cast<const char*>(zlibbed.data()), static_cast<std::streamsize>(zlibbed.size()));
    EXPECT_EQ(SMDocument::importFromPathGivingID(path("Raw.smdz")), "Raw");
    EXPECT_EQ(SMDocument::importFromPathGivingID(path("Zlib.smdz")), "Zlib");
    EXPECT_EQ(read(".data/Raw.smp/data.smd"), planStore);
    EXPECT_EQ(read(".data/Zlib.smp/icon.png"), "icon bytes");
}

TEST_F(SMDocumentExchangeTest, CraftedEntryNamesAreRefusedAndWriteNothing) {
    // Joined to .data/Evil.smp, "../x" would land at .data/x, while "/x" is absolute and would
    // land at the root of the disk. Both places are checked below, along with the package itself.
    for (const char* name : {"../x", "/x"}) {
        base::Dictionary root;
        root.emplace(name, base::Data{'!'});
        base::Dictionary top;
        // The property list is put together by hand so that the entry name goes in exactly as
        // spelt, without passing through FileWrapper.
        top.emplace("format", "skemo-file-wrapper");
        top.emplace("version", 1);
        top.emplace("root", root);
        auto bytes = base::Gzip::compress(*base::PropertyList::write(top, base::PropertyListFormat::Binary));
        base::Files::writeAtomically(path("Evil.smdz"), *bytes);
        EXPECT_FALSE(SMDocument::importFromPath(path("Evil.smdz"))) << name;
        EXPECT_FALSE(fs::exists(path(".data/Evil.smp"))) << name;
        EXPECT_FALSE(fs::exists(path(".data/x"))) << name;
        EXPECT_FALSE(fs::exists("/x")) << name;
    }
    write("Junk.smdz", "not an exchange file");
    EXPECT_FALSE(SMDocument::importFromPath(path("Junk.smdz")));
}

TEST_F(SMDocumentExchangeTest, ExportRefusals) {
    EXPECT_FALSE(SMDocument::exportToNSDataDocumentWithID("Missing"));
    EXPECT_FALSE(SMDocument::exportToDiskDocumentWithID("Missing", true));
    makePlan();
    // The marker text occupies the export's target path. A refused export must leave it untouched,
    // and the same call with true must replace it.
    write("Plan.smdz", "keep me");
    EXPECT_FALSE(SMDocument::exportToDiskDocumentWithID("Plan", false));
    EXPECT_EQ(read("Plan.smdz"), "keep me");
    EXPECT_TRUE(SMDocument::exportToDiskDocumentWithID("Plan", true));
    EXPECT_NE(read("Plan.smdz"), "keep me");
}

TEST_F(SMDocumentExchangeTest, ImportableFilesAreExchangeFilesInAnyCase) {
    write("A.smdz", "a");
    write("B.SMDZ", "b");
    write("C.smd", "c");
    auto files = SMDocument::importableFiles();
    ASSERT_TRUE(files);
    // The vectors are compared in order, so the sorting is checked as well as the full paths.
    // C.smd is a bare store, not an exchange file, and stays out.
    EXPECT_EQ(*files, (std::vector<std::string>{path("A.smdz"), path("B.SMDZ")}));
}

TEST_F(SMDocumentExchangeTest, DownloadTakesFilesInByExtension) {
    makePlan();
    ASSERT_TRUE(SMDocument::exportToDiskDocumentWithID("Plan", false));
    fs::create_directories(path("inbox"));
    // Moving the file into the inbox lets the test see that download() removes a file it has taken
    // in.
    fs::rename(path("Plan.smdz"), path("inbox/Plan.smdz"));
    EXPECT_EQ(SMDocument::download(path("inbox/Plan.smdz")), "Plan-1");
    EXPECT_FALSE(fs::exists(path("inbox/Plan.smdz")));

    fs::copy_file(path(".data/Plan.smp/data.smd"), path("inbox/Plan.smd"));
    // Plan and the Plan-1 made above both exist by now, so the bare store becomes Plan-2.
    EXPECT_EQ(SMDocument::download(path("inbox/Plan.smd")), "Plan-2");
    EXPECT_EQ(read(".data/Plan-2.smp/data.smd"), planStore);
    EXPECT_FALSE(exists("inbox/Plan.smd"));

    // A whole package folder may come in as well. No document is called Trip, so the name is kept
    // without a number.
    fs::create_directories(path("inbox/Trip.smp"));
    fs::copy_file(path(".data/Plan.smp/data.smd"), path("inbox/Trip.smp/data.smd"));
    write("inbox/Trip.smp/icon.png", "trip");
    EXPECT_EQ(SMDocument::download(path("inbox/Trip.smp")), "Trip");
    EXPECT_EQ(read(".data/Trip.smp/icon.png"), "trip");
    EXPECT_FALSE(exists("inbox/Trip.smp"));

    write("inbox/notes.txt", "x");
    EXPECT_FALSE(SMDocument::download(path("inbox/notes.txt")));
    // Without its extension this name is "..", which is not a valid ID because it would point at
    // the parent folder.
    write("inbox/...smd", "x");
    EXPECT_FALSE(SMDocument::download(path("inbox/...smd")));
}

TEST_F(SMDocumentExchangeTest, IncomingExtensionsIgnoreCaseAndANamelessFileIsRefused) {
    {
        auto document = SMDocument::documentWithID("Real");
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->commit());
    }
    ASSERT_TRUE(SMDocument::exportToDiskDocumentWithID("Real", false));
    fs::create_directories(path("inbox"));
    fs::copy_file(path("Real.smdz"), path("inbox/Upper.SMDZ"));
    fs::copy_file(path("Real.smdz"), path("inbox/.smdz"));
    fs::copy_file(path("Real.smdz"), path("inbox/.hidden.smdz"));

    // The import list shows "X.SMDZ", so download takes it too.
    EXPECT_EQ(SMDocument::download(path("inbox/Upper.SMDZ")), "Upper");
    EXPECT_TRUE(SMDocument::doesIDExists("Upper"));

    // A name that is only an extension, or starts with a dot, would make a hidden document with no name.
    for (const char* nameless : {"inbox/.smdz", "inbox/.hidden.smdz"}) {
        EXPECT_FALSE(SMDocument::importFromPath(path(nameless))) << nameless;
        EXPECT_FALSE(SMDocument::download(path(nameless))) << nameless;
        EXPECT_TRUE(fs::exists(path(nameless))) << nameless;  // a refused file is left where it was
    }
    for (const auto& entry : fs::directory_iterator(path(".data"))) {
        EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << entry.path();
    }
}

TEST_F(SMDocumentExchangeTest, IncomingDocumentsWhoseStoreDoesNotOpenAreRefusedAndLeaveNothing) {
    makePlan();
    fs::create_directories(path("inbox"));
    write("inbox/Broken.smd", "not a store at all");
    fs::create_directories(path("inbox/Tampered.smp"));
    // Starts as a good copy of Plan's store. The extra table leaves a valid SQLite file with a
    // schema the store does not have, so being a readable database is not enough to get in.
    fs::copy_file(path(".data/Plan.smp/data.smd"), path("inbox/Tampered.smp/data.smd"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("inbox/Tampered.smp/data.smd").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE evil(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before download() looks at the file, so that this connection no longer holds it.
    sqlite3_close(db);
    // An exchange file whose store is junk, and one with an entry name no file system takes.
    auto wrapper = base::FileWrapper::fromSerializedRepresentation(serializedPlan());
    ASSERT_TRUE(wrapper);
    wrapper->addRegularFile("data.smd", base::Data{'j', 'u', 'n', 'k'});
    base::Files::writeAtomically(path("inbox/Junk.smdz"), *base::Gzip::compress(*wrapper->serializedRepresentation()));
    // Parsed afresh so that the junk store is not carried over; the long entry name is the one
    // thing added to this wrapper.
    wrapper = base::FileWrapper::fromSerializedRepresentation(serializedPlan());
    // 256 bytes is one past the 255 that common file systems allow for a single name.
    wrapper->addRegularFile(std::string(256, 'n'), base::Data{'!'});
    base::Files::writeAtomically(path("inbox/Long.smdz"), *base::Gzip::compress(*wrapper->serializedRepresentation()));

    for (const char* incoming : {"inbox/Broken.smd", "inbox/Tampered.smp", "inbox/Junk.smdz", "inbox/Long.smdz"}) {
        EXPECT_FALSE(SMDocument::download(path(incoming))) << incoming;
        EXPECT_TRUE(exists(incoming)) << incoming;  // refused, and left where it was
    }
    EXPECT_FALSE(SMDocument::importFromPath(path("inbox/Junk.smdz")));
    EXPECT_EQ(SMDocument::existingIDs(), (std::vector<std::string>{"Plan"}));
    // Looks at the raw folder entries too, since a hidden leftover need not appear among the
    // existing IDs.
    expectOnlyPackages();
}
