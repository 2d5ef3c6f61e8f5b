// Items in a real document: made in its store, deleted with one undo step, and found again after a reopen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "model/ZNShapeGroup.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/RunLoop.h"
#include "tests/items/ItemsFixture.h"

using namespace skemo;

namespace {

class SMDocumentItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainObject::sharedMainObject().resetToDefaults();
        _root = std::filesystem::temp_directory_path() / ("skemo-doc-items-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        ::setenv("SKEMO_DOCUMENTS", _root.c_str(), 1);
    }
    void TearDown() override {
        SMDocument::setCurrentDocument(nullptr);
        std::filesystem::remove_all(_root);
    }

    std::shared_ptr<SMDocument> open() {
        auto document = SMDocument::documentWithID("Items");
        EXPECT_TRUE(document);
        SMDocument::setCurrentDocument(document);
        return document;
    }

    void inEvent(const std::function<void()>& changes) {
        base::RunLoop::main().post(changes);
        base::RunLoop::main().runUntilIdle();
    }

    std::filesystem::path _root;
};

ZNShapeModelObjectPtr square(geom::Point at) {
    return ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource(at, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, true)));
}

}  // namespace

TEST_F(SMDocumentItemsTest, DeletingAGroupIsOneStepThatBringsEveryMemberBack) {
    auto document = open();
    ASSERT_EQ(ItemDocument::current()->undoManager(), document->undoManager());
    ZNShapeModelObjectPtr a, b;
    std::shared_ptr<ZNShapeGroup> group;
    inEvent([&] {
        a = square({50, 50});
        b = square({150, 50});
        group = ZNShapeGroup::createWithItems({a, b});
    });
    ASSERT_TRUE(a && b && group);
    inEvent([&] { document->deleteItems({group}); });
    EXPECT_TRUE(group->deleted() && a->deleted() && b->deleted());
    EXPECT_EQ(document->undoManager()->undoActionName(), "deleteItems");
    document->undoManager()->undo();
    EXPECT_FALSE(group->deleted() || a->deleted() || b->deleted());
    document->undoManager()->redo();
    EXPECT_TRUE(a->deleted());
}

TEST_F(SMDocumentItemsTest, ItemsSurviveASaveAndAReopen) {
    {
        auto document = open();
        auto item = square({120, 80});
        item->setID(7);
        item->setInnerText(std::string("kept"));
        ASSERT_TRUE(document->commit());
        SMDocument::setCurrentDocument(nullptr);
    }
    auto reopened = open();
    const auto items = reopened->selectModelsWithTypeName(ZNShapeModelObject::entityName);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const auto item = std::dynamic_pointer_cast<ZNShapePolygonModel>(items->front());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->ID(), 7u);
    EXPECT_EQ(item->position(), geom::Point(120, 80));
    EXPECT_EQ(item->innerText(), std::optional<std::string>("kept"));
}
