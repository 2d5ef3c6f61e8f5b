// Loading a stored document into the editor: items before connections, with progress and fresh IDs.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "controls/progress/ZNProgressReport.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/UndoManager.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;

namespace {

class SMDocumentRenderTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        MainObject::sharedMainObject().resetToDefaults();
        // Delivers whatever the reset or an earlier test left queued, so that it cannot arrive in
        // the middle of this test.
        base::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        // The current document is let go before the base class takes down the folder that holds
        // its package.
        SMDocument::setCurrentDocument(nullptr);
        MainObject::sharedMainObject().resetToDefaults();
        DocumentsFolder::TearDown();
    }
};

// Plays the editor's part in a load: it notes class names and objects in the order they arrive.
// held does not own the document, so the test must keep it alive for as long as the recorder is
// used.
struct Recorder : SMDocumentRendererDelegate {
    SMDocument* held = nullptr;
    std::vector<std::string> order;
    std::vector<ZNShapeModelObjectPtr> objects;
    // Starts well above the stored sequence numbers of these small documents, so an ID handed out
    // here is easy to tell from a stored one.
    std::uint32_t nextID = 500;
    void addShape(const ZNShapeModelObjectPtr& item) override {
        order.push_back(item->className());
        objects.push_back(item);
    }
    void addConnection(const std::shared_ptr<ZNShapeConnectionModel>& c) override {
        order.push_back(c->className());
        objects.push_back(c);
    }
    // Connections are counted too, since both add methods append to order.
    std::size_t shapeCount() const override { return order.size(); }
    std::uint32_t newItemID() override { return nextID++; }
    SMDocument* document() const override { return held; }
};

// The corners lie 20 to each side of the given point, which makes a 40 by 40 square centred on it.
ZNShapeModelObjectPtr square(geom::Point at) {
    return ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource(at, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, true)));
}

// A document saved with two squares, opened again as a load opens it and made the open one.
std::shared_ptr<SMDocument> reopenedWithTwoSquares(const std::string& ID) {
    {
        auto document = SMDocument::documentWithID(ID);
        if (!document) return nullptr;
        // Must come before the squares: an item goes into the document that is current when it is
        // created, which is why the returned pointers can be dropped.
        SMDocument::setCurrentDocument(document);
        square({100, 100});
        square({300, 100});
        if (!document->commit()) return nullptr;
        SMDocument::setCurrentDocument(nullptr);
    }
    // Opened again after the first handle has gone, so that the load works from what the commit
    // wrote.
    auto document = SMDocument::documentWithID(ID);
    SMDocument::setCurrentDocument(document);
    return document;
}

// Takes the items on the load's thread, noting whether that thread held the document, and can hold the load up
// there until told to go on.
struct LoadThreadRecorder : Recorder {
    // Once one item arrives on the main thread, or on a thread that does not hold the document,
    // this stays false.
    bool loadHeldTheDocument = true;
    std::atomic<bool> handedOver{false};
    // True by default, so a load runs straight through unless a test clears it before starting the
    // thread.
    std::atomic<bool> goOn{true};
    void addShape(const ZNShapeModelObjectPtr& item) override {
        loadHeldTheDocument = loadHeldTheDocument && ItemDocument::thread.isCurrent() && !base::isMainThread();
        // The item is recorded before handedOver is raised. The waiting thread reads objects[0] as
        // soon as it sees the flag, so the reverse order would let it read an empty or changing
        // vector.
        Recorder::addShape(item);
        handedOver = true;
        while (!goOn) std::this_thread::yield();
    }
};

using SMDocumentRenderDeathTest = SMDocumentRenderTest;

}  // namespace

TEST_F(SMDocumentRenderTest, ALoadOnAnotherThreadHoldsTheDocumentUntilItEnds) {
    auto document = reopenedWithTwoSquares("Queued");
    ASSERT_TRUE(document);
    LoadThreadRecorder recorder;
    recorder.held = document.get();
    document->setRenderer(&recorder);
    std::thread load([&] { document->render(); });
    // After the join the recorder belongs to this thread alone, so its plain members can be read
    // without a lock.
    load.join();

    ASSERT_EQ(recorder.objects.size(), 2u);
    EXPECT_TRUE(recorder.loadHeldTheDocument);
    // Once the load is over the main thread holds the document again and changes its items.
    EXPECT_TRUE(ItemDocument::thread.isCurrent());
    recorder.objects[0]->setLocked(true);
    EXPECT_TRUE(recorder.objects[0]->locked());
}

TEST_F(SMDocumentRenderDeathTest, TheMainThreadChangingAnItemDuringALoadStopsTheProgram) {
#if !SKEMO_THREAD_CHECKS
    // With the checks compiled out nothing would stop the program, and the death expectation below
    // could not be met.
    GTEST_SKIP() << "built without thread checks";
#endif
    // This style runs the test binary anew for the dying statement instead of going on from a bare
    // fork, which suits a statement that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto changeDuringTheLoad = [] {
        auto document = reopenedWithTwoSquares("Busy");
        LoadThreadRecorder recorder;
        recorder.held = document.get();
        // Cleared before the thread starts, so the load stops inside its first addShape and is
        // certain to be under way when the main thread makes its change.
        recorder.goOn = false;
        document->setRenderer(&recorder);
        std::thread load([&] { document->render(); });
        while (!recorder.handedOver) std::this_thread::yield();
        // The process is expected to end here. Should it not, the lines below release the load and
        // join it, so the test fails instead of hanging.
        recorder.objects[0]->setLocked(true);
        recorder.goOn = true;
        load.join();
    };
    EXPECT_DEATH(changeDuringTheLoad(),
                 "the change of the item key \"locked\" ran on thread .*, off the thread that holds the open document");
}

TEST_F(SMDocumentRenderTest, ItemsComeBeforeConnectionsWithProgressAndTheSavedDefaults) {
    {
        auto document = SMDocument::documentWithID("Loaded");
        ASSERT_TRUE(document);
        SMDocument::setCurrentDocument(document);
        // Both squares are created as arguments, so the store receives two shapes and one
        // connection, the three objects counted below.
        auto connection = ZNShapeConnectionModel::createWithObj1(square({300, 100}), square({100, 100}));
        ASSERT_TRUE(connection);
        // Saved with the document by saveUserInfo() and then wiped by the reset below, so a width
        // of 7 after loading can only have come from the store.
        MainObject::sharedMainObject().setLineWidth(7);
        document->saveUserInfo();
        ASSERT_TRUE(document->commit());
        SMDocument::setCurrentDocument(nullptr);
    }
    MainObject::sharedMainObject().resetToDefaults();
    base::RunLoop::main().runUntilIdle();

    auto document = SMDocument::documentWithID("Loaded");
    ASSERT_TRUE(document);
    base::RunLoop::main().runUntilIdle();  // the opening ticks
    std::vector<double> ticks;
    auto& center = base::NotificationCenter::defaultCenter();
    base::Connection connection = center.addObserver(
        ProgressTickNotification, [&](const base::Notification& n) { ticks.push_back(n.object.doubleValue()); });
    Recorder recorder;
    recorder.held = document.get();
    document->setRenderer(&recorder);
    document->render();
    // Ticks are delivered through the run loop, so it has to turn before they can be counted. The
    // 5 seconds limit the wait if fewer than three arrive.
    base::RunLoop::main().runUntil([&] { return ticks.size() >= 3; }, 5.0);
    connection.disconnect();

    ASSERT_EQ(recorder.order.size(), 3u);
    EXPECT_EQ(recorder.order[2], "ZNShapeConnectionModel");
    EXPECT_NE(recorder.order[0], "ZNShapeConnectionModel");
    ASSERT_EQ(ticks.size(), 3u);
    // This part of the load reports the upper half of the progress: 0.5, 0.75 and finally 1.0.
    EXPECT_NEAR(ticks[0], 0.5, 1e-6);
    EXPECT_NEAR(ticks[1], 0.75, 1e-6);
    EXPECT_NEAR(ticks[2], 1.0, 1e-6);
    EXPECT_FLOAT_EQ(MainObject::sharedMainObject().lineWidth(), 7);  // restored because there were items
    // Each object's ID is its stored sequence number, or a fresh one from the editor where that is 0.
    for (const auto& object : recorder.objects) {
        // A stored number of 2 must give ID 2, while 0 means none was stored and the recorder
        // supplies 500 or above.
        const auto seqn = object->valueForKey("seqn").integerValue();
        const auto ID = object->valueForKey("ID").integerValue();
        if (seqn != 0) {
            EXPECT_EQ(ID, seqn);
        } else {
            EXPECT_GE(ID, 500);
        }
    }
    // Loading sets values on the items, but none of that may be left for the user to undo.
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST_F(SMDocumentRenderTest, DeletingAnItemWithTwoConnectionsIsUndoneInOneStep) {
    auto document = SMDocument::documentWithID("Joined");
    ASSERT_TRUE(document);
    SMDocument::setCurrentDocument(document);
    // Runs the work as a turn of the main run loop of its own. Building, deleting and undoing thus
    // fall in separate events, and the single undo takes back the deletion without touching the
    // creation before it.
    auto inEvent = [](const std::function<void()>& work) {
        base::RunLoop::main().post(work);
        base::RunLoop::main().runUntilIdle();
    };
    ZNShapeModelObjectPtr hub, left, right;
    std::shared_ptr<ZNShapeConnectionModel> toLeft, toRight;
    inEvent([&] {
        hub = square({200, 200});
        left = square({50, 200});
        right = square({350, 200});
        hub->setID(1);
        left->setID(2);
        right->setID(3);
        toLeft = ZNShapeConnectionModel::createWithObj1(hub, left);
        toRight = ZNShapeConnectionModel::createWithObj1(hub, right);
        // A connection has to be registered with the items at both of its ends: the hub ends up
        // with two, left and right with one each.
        for (const auto& [connection, other] : {std::pair{toLeft, left}, std::pair{toRight, right}}) {
            hub->addConnection(connection, nullptr);
            other->addConnection(connection, nullptr);
        }
    });
    // Only the hub is passed in. Its two connections must go with it, since they would otherwise
    // lose one end, while the items at their far ends stay.
    inEvent([&] { document->deleteItems({hub}); });
    EXPECT_TRUE(hub->deleted());
    EXPECT_TRUE(toLeft->deleted());
    EXPECT_TRUE(toRight->deleted());
    EXPECT_FALSE(left->deleted());
    EXPECT_EQ(document->undoManager()->undoActionName(), "deleteItems");

    // One call has to bring back three objects, the hub and both connections, so their deletions
    // must share one undo step.
    inEvent([&] { document->undoManager()->undo(); });
    EXPECT_FALSE(hub->deleted());
    EXPECT_FALSE(toLeft->deleted());
    EXPECT_FALSE(toRight->deleted());
}
