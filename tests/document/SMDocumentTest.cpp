/*
 * Exercises a document's life on disk through its public calls: opening by ID, committing,
 * reopening under the same ID, and refusing or recovering a damaged store. A test opens a
 * document, changes its properties record or the shared MainObject, commits, and then checks
 * either a second opening or the files under .data. Both the fixture and the drawing defaults
 * depend on process-wide state, so this state is reset around each test. Several tests also reach
 * under the document, with SQLite, a file size limit or a killed child process, to put the store
 * into a condition that normal calls do not produce.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "controls/progress/ZNProgressReport.h"
#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNStyle.h"
#include "model/document/SMDocument.h"
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "tests/support/DocumentsFolder.h"

using skemo::MainObject;
using skemo::SMDocument;
namespace fs = std::filesystem;

namespace {

class SMDocumentTest : public DocumentsFolder {
protected:
    // The documents folder is set up first, then the shared state is reset, and last the main run
    // loop is drained. A progress tick still queued from an earlier test would otherwise be
    // counted by the test that expects exactly four.
    void SetUp() override {
        DocumentsFolder::SetUp();
        MainObject::sharedMainObject().resetToDefaults();
        base::RunLoop::main().runUntilIdle();  // no ticks left over from other tests
    }
    void TearDown() override {
        MainObject::sharedMainObject().resetToDefaults();
        DocumentsFolder::TearDown();
    }
};

}  // namespace

TEST_F(SMDocumentTest, OpeningANewIDMakesThePackageAndReportsProgressInOrder) {
    std::vector<double> ticks;
    auto& center = base::NotificationCenter::defaultCenter();
    // The observer writes into the local vector by reference, so the connection has to be cut
    // before the vector goes out of scope.
    base::Connection connection = center.addObserver(
        skemo::ProgressTickNotification, [&](const base::Notification& n) { ticks.push_back(n.object.doubleValue()); });
    auto document = SMDocument::documentWithID("Fresh");
    // Ticks are waited for on the main run loop, not expected straight after the opening. If fewer
    // than four arrive, the wait ends after 5 seconds and the size check below fails instead of
    // the test hanging.
    base::RunLoop::main().runUntil([&] { return ticks.size() >= 4; }, 5.0);
    connection.disconnect();

    ASSERT_TRUE(document);
    EXPECT_TRUE(fs::exists(path(".data/Fresh.smp/data.smd")));
    // This has to stop the test on a mismatch, because the loop below indexes four elements.
    ASSERT_EQ(ticks.size(), 4u);
    const double expected[] = {0.05, 0.2, 0.23, 0.25};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(ticks[i], expected[i], 1e-6);

    auto record = document->properties();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->canvasPosition(), (geom::Point{0, 0}));
    EXPECT_TRUE(document->commit());
    EXPECT_EQ(document->undoManager()->canUndo(), false);  // making the record is not undoable
}

TEST_F(SMDocumentTest, IDsThatCannotBePackagesGiveNoDocument) {
    EXPECT_FALSE(SMDocument::documentWithID(""));
    // The ID becomes part of a path below .data, as in .data/Fresh.smp, so an ID with a parent
    // step would name a place outside the collection.
    EXPECT_FALSE(SMDocument::documentWithID("../escape"));
}

TEST_F(SMDocumentTest, DrawingDefaultsRoundTripThroughTheStore) {
    MainObject& state = MainObject::sharedMainObject();
    state.setLineWidth(4.5f);
    state.setStrokeColor(gfx::Color::rgb(0.2f, 0.4f, 0.6f, 1.0f));
    state.setDashStyle(3);
    state.setFillColor(gfx::Color::rgb(1.0f, 0.5f, 0.0f, 0.5f));
    state.setFontName("Helvetica-Bold");
    state.setFontSize(21);
    state.setTextColor(gfx::Color::grey(0.25f, 1.0f));
    state.setTextAlignment(2);
    state.setConnectionStyle(3);
    state.setHeadArrowStyle(4);
    state.setTailArrowStyle(5);
    state.setFilletRadius(12);
    {
        // The handle lives only in this block, so the test's own reference is gone before the same
        // ID is opened again.
        auto document = SMDocument::documentWithID("Styled");
        ASSERT_TRUE(document);
        // Two steps are needed: saveUserInfo gathers the shared drawing state into the record, and
        // commit then writes the record to disk.
        document->saveUserInfo();
        ASSERT_TRUE(document->commit());
        const auto info = document->properties()->userInfo();
        EXPECT_EQ(info.at("version"), base::Value("2.1"));
        // This entry is the mark that lets loadUserInfo apply the saved values;
        // UserInfoWithoutTheMarkLeavesTheDefaults covers its absence.
        EXPECT_EQ(info.at("hasUserDefaults"), base::Value(true));
    }
    // Wiping the shared state makes the checks below meaningful: a line width of 4.5 can now come
    // back only through the store.
    state.resetToDefaults();
    auto reopened = SMDocument::documentWithID("Styled");
    ASSERT_TRUE(reopened);
    reopened->loadUserInfo();
    EXPECT_FLOAT_EQ(state.lineWidth(), 4.5f);
    EXPECT_EQ(state.strokeColor(), gfx::Color::rgb(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(state.dashStyle(), 3u);
    EXPECT_EQ(state.fillColor(), gfx::Color::rgb(1.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(state.fontName(), std::optional<std::string>("Helvetica-Bold"));
    EXPECT_FLOAT_EQ(state.fontSize(), 21);
    EXPECT_EQ(state.textColor(), gfx::Color::grey(0.25f, 1.0f));
    EXPECT_EQ(state.textAlignment(), 2);
    EXPECT_EQ(state.connectionStyle(), 3u);
    EXPECT_EQ(state.headArrowStyle(), 4u);
    EXPECT_EQ(state.tailArrowStyle(), 5u);
    EXPECT_FLOAT_EQ(state.filletRadius(), 12);
}

TEST_F(SMDocumentTest, UserInfoWithoutTheMarkLeavesTheDefaults) {
    auto document = SMDocument::documentWithID("Plain");
    ASSERT_TRUE(document);
    base::Dictionary info;
    info.emplace("version", "2.1");
    // A width is supplied but hasUserDefaults is not, so the 9.0 must be ignored even though the
    // version is current.
    info.emplace("lineWidth", 9.0);
    document->properties()->setUserInfo(info);
    const float before = MainObject::sharedMainObject().lineWidth();
    document->loadUserInfo();
    EXPECT_FLOAT_EQ(MainObject::sharedMainObject().lineWidth(), before);
}

TEST_F(SMDocumentTest, BackgroundsComeBackAsStored) {
    auto document = SMDocument::documentWithID("Back");
    ASSERT_TRUE(document);
    auto record = document->properties();

    // A clear colour stays clear, and the flags survive without a picture name.
    skemo::ZNBackground clear;
    clear.setColor(gfx::Color::clear());
    clear.setPattern(true);
    clear.setScaleWithStage(false);
    record->setBackground(clear);
    base::Dictionary info;
    info.emplace("version", "2.1");
    // The version entry decides how the background is read. With it the stored colour and flags
    // are taken as they are; the second half of this test empties the user info to get the older
    // reading.
    record->setUserInfo(info);
    ASSERT_TRUE(document->commit());
    // The second document is a temporary that ends with this statement; the checks below use just
    // the background taken from it.
    auto back = SMDocument::documentWithID("Back")->properties()->background();
    EXPECT_EQ(back->color().alpha(), 0.0f);
    EXPECT_TRUE(back->pattern());
    EXPECT_FALSE(back->scaleWithStage());

    // An old document naming a numbered picture gets that resource picture, fixed on the canvas.
    record->setUserInfo({});
    // The values are set by key to imitate an older record. The number in the picture's name gives
    // the resource ID, so bg03.png becomes 3.
    record->setValueForKey("bg03.png", "backgroundImageName");
    // The flag is stored as on, yet the background must report false: for an old numbered picture
    // the fixed placement wins over the stored value.
    record->setValueForKey(1, "bgScaleWithStage");
    auto old = record->background();
    EXPECT_TRUE(old->bundledWithApp());
    EXPECT_EQ(old->bundledWithID(), 3u);
    EXPECT_FALSE(old->scaleWithStage());
}

TEST_F(SMDocumentTest, RenderRestoresTheCanvasIntoTheApplicationState) {
    struct Renderer : skemo::SMDocumentRendererDelegate {
        SMDocument* held = nullptr;
        void addShape(const std::shared_ptr<skemo::ZNShapeModelObject>&) override {}
        void addConnection(const std::shared_ptr<skemo::ZNShapeConnectionModel>&) override {}
        std::size_t shapeCount() const override { return 0; }
        std::uint32_t newItemID() override { return 1; }
        SMDocument* document() const override { return held; }
    } renderer;
    auto document = SMDocument::documentWithID("Canvas");
    ASSERT_TRUE(document);
    auto record = document->properties();
    record->setCanvasScale(0.75f);
    record->setCanvasPosition({12, 34});
    record->setCanvasSizeAsString("{1200, 900}");
    record->setCanvasAutosizeOn(true);
    renderer.held = document.get();
    document->setRenderer(&renderer);
    // Taken before render, so that the later comparison does not depend on what the default width
    // is.
    const float lineWidth = MainObject::sharedMainObject().lineWidth();
    document->render();

    MainObject& state = MainObject::sharedMainObject();
    EXPECT_FLOAT_EQ(state.canvasScale(), 0.75f);
    EXPECT_EQ(state.canvasPosition(), (geom::Point{12, 34}));
    EXPECT_EQ(state.canvasSize(), (geom::Size{1200, 900}));
    EXPECT_TRUE(state.canvasAutoSizeOn());
    EXPECT_FLOAT_EQ(state.lineWidth(), lineWidth);  // an empty document keeps the current defaults
    // Restoring the canvas is part of opening, so it must not leave the user a step to undo.
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(SMDocumentTest, AFailedSaveIsReported) {
    auto document = SMDocument::documentWithID("Full");
    ASSERT_TRUE(document);
    // The first commit runs without a limit, so the failure below comes from the later change and
    // not from creating the store.
    ASSERT_TRUE(document->commit());
    base::Dictionary info;
    info.emplace("padding", std::string(1 << 20, 'x'));
    document->properties()->setUserInfo(info);

    // A disk that is full: no file may grow.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Starting from the old limits leaves the hard limit untouched, so the soft limit can be
    // raised again afterwards.
    rlimit tight = old;
    // The padding is 1,048,576 bytes against a limit of 65,536, so the save cannot fit. With
    // SIGXFSZ ignored, the write past the limit returns an error instead of ending the process.
    tight.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &tight);
    // The result is kept and checked only after the limit is restored, so a failure report is not
    // itself subject to the limit.
    const bool saved = document->commit();
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
}

TEST_F(SMDocumentTest, DeletingTheStoreKeepsThePackage) {
    auto document = SMDocument::documentWithID("Gone");
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->commit());
    EXPECT_TRUE(document->deleteStore());
    EXPECT_FALSE(document->hasStore());
    // The disk is checked as well as the document's own answer, since hasStore alone would not
    // show that the file is gone.
    EXPECT_FALSE(fs::exists(path(".data/Gone.smp/data.smd")));
    EXPECT_TRUE(fs::exists(path(".data/Gone.smp")));
}

TEST_F(SMDocumentTest, AStoreCarryingATriggerIsRefusedAndLeftAsItWas) {
    {
        auto document = SMDocument::documentWithID("Tampered");
        ASSERT_TRUE(document);
        ASSERT_TRUE(document->commit());
    }
    const std::string store = path(".data/Tampered.smp/data.smd");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // The trigger does nothing harmful and never fires, as no row is inserted into its table. The
    // refusal must therefore rest on its presence in the schema.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE evil(x); CREATE TRIGGER t AFTER INSERT ON evil BEGIN SELECT 1; END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const auto before = base::Files::readFile(store, 1 << 24);

    EXPECT_FALSE(SMDocument::documentWithID("Tampered"));
    // Comparing the bytes shows that a refused opening neither repairs nor rewrites the file.
    EXPECT_EQ(base::Files::readFile(store, 1 << 24), before);
}

TEST_F(SMDocumentTest, AStoreKilledDuringItsFirstSaveOpensAsANewDocument) {
    // The package has to exist first, because sqlite3_open can create a file but not its folder.
    ASSERT_TRUE(SMDocument::createFilePackageForID("Killed"));
    const std::string store = path(".data/Killed.smp/data.smd");
    // A writer dies in the middle of the first transaction, after SQLite has had to spill pages into the file:
    // the file holds part of a database and a hot journal lies beside it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, without closing the database or committing. That also keeps
    // it from running the test program's exit handlers or carrying on with the remaining tests.
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(store.c_str(), &db);
        // About 800,000 bytes of rows go through a cache of 10 pages, so SQLite must write pages
        // out before any commit. In DELETE mode the rollback journal stays beside the file until
        // the transaction ends, which here it never does.
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 10; BEGIN; CREATE TABLE t(x); "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                     "INSERT INTO t SELECT randomblob(4000) FROM n;",
                     nullptr, nullptr, nullptr);
        ::_exit(0);
    }
    int status = 0;
    // Waiting for the child also ensures that its file locks are gone before the store is opened
    // again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // These two checks confirm the setup: without a journal and a partly written file, the test
    // would pass without trying recovery.
    ASSERT_TRUE(fs::exists(store + "-journal"));
    ASSERT_GT(fs::file_size(store), 0u);

    // Rolling back the journal undoes the table and returns the file to its empty state from
    // before the transaction, which must then count as a new store.
    auto document = SMDocument::documentWithID("Killed");
    ASSERT_TRUE(document);
    EXPECT_TRUE(document->commit());
    // The document is released first, so that the file is not cut to zero length under an open
    // store.
    document.reset();
    // A plain empty file is a new store too.
    std::filesystem::resize_file(store, 0);
    EXPECT_TRUE(SMDocument::documentWithID("Killed"));
}
