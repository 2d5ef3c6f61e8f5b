// Loading a stored document into the editor: items before connections, with progress and fresh IDs.

#include <gtest/gtest.h>

#include <vector>

#include "controls/progress/ZNProgressBar.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "tests/document/DocumentsFolder.h"
#include "tests/items/ItemsFixture.h"

using namespace skemo;

namespace {

class SMDocumentRenderTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        MainObject::sharedMainObject().resetToDefaults();
        base::RunLoop::main().runUntilIdle();
    }
    void TearDown() override {
        SMDocument::setCurrentDocument(nullptr);
        MainObject::sharedMainObject().resetToDefaults();
        DocumentsFolder::TearDown();
    }
};

struct Recorder : SMDocumentRendererDelegate {
    SMDocument* held = nullptr;
    std::vector<std::string> order;
    std::uint32_t nextID = 500;
    void addShape(const std::shared_ptr<store::ManagedObject>& item) override { order.push_back(item->className()); }
    void addConnection(const std::shared_ptr<store::ManagedObject>& c) override { order.push_back(c->className()); }
    std::size_t shapeCount() const override { return order.size(); }
    std::uint32_t newItemID() override { return nextID++; }
    SMDocument* document() const override { return held; }
};

ZNShapeModelObjectPtr square(geom::Point at) {
    return ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource(at, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, true)));
}

}  // namespace

TEST_F(SMDocumentRenderTest, ItemsComeBeforeConnectionsWithProgressAndTheSavedDefaults) {
    {
        auto document = SMDocument::documentWithID("Loaded");
        ASSERT_TRUE(document);
        SMDocument::setCurrentDocument(document);
        auto connection = ZNShapeConnectionModel::createWithObj1(square({300, 100}), square({100, 100}));
        ASSERT_TRUE(connection);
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
    auto token = center.addObserver(nullptr, ProgressTickNotification,
                                    [&](const base::Notification& n) { ticks.push_back(n.object.doubleValue()); });
    Recorder recorder;
    recorder.held = document.get();
    document->setRenderer(&recorder);
    document->render();
    base::RunLoop::main().runUntil([&] { return ticks.size() >= 3; }, 5.0);
    center.removeObserver(token);

    ASSERT_EQ(recorder.order.size(), 3u);
    EXPECT_EQ(recorder.order[2], "ZNShapeConnectionModel");
    EXPECT_NE(recorder.order[0], "ZNShapeConnectionModel");
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_NEAR(ticks[0], 0.5, 1e-6);
    EXPECT_NEAR(ticks[1], 0.75, 1e-6);
    EXPECT_NEAR(ticks[2], 1.0, 1e-6);
    EXPECT_FLOAT_EQ(MainObject::sharedMainObject().lineWidth(), 7);  // restored because there were items
    EXPECT_FALSE(document->undoManager()->canUndo());
}
