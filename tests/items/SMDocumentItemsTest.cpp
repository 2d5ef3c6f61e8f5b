// Items in a real document: made in its store, deleted with one undo step, and found again after a reopen.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "model/ZNShapeGroup.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/DocumentsFolder.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;

namespace {

// Gives each test a documents folder and opens the document "Items" in it. Tests make their items
// after open(), which sets the current document that receives them.
class SMDocumentItemsTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        // The drawing defaults live in a shared object that outlasts a single test, so values left
        // by an earlier test are cleared here.
        MainObject::sharedMainObject().resetToDefaults();
    }
    void TearDown() override {
        // Lets go of the current document before the base class tears down the folder that holds
        // its files.
        SMDocument::setCurrentDocument(nullptr);
        DocumentsFolder::TearDown();
    }

    std::shared_ptr<SMDocument> open() {
        auto document = SMDocument::documentWithID("Items");
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(document);
        SMDocument::setCurrentDocument(document);
        return document;
    }

    // Runs the changes as one event of the main run loop and returns once the loop is idle. Undo
    // steps are gathered by event, so changes made in separate calls can be undone separately. The
    // lambdas may capture locals by reference because they have finished by the time this returns.
    void inEvent(const std::function<void()>& changes) {
        base::RunLoop::main().post(changes);
        base::RunLoop::main().runUntilIdle();
    }
};

ZNShapeModelObjectPtr square(geom::Point at) {
    return ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource(at, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}}, true)));
}

}  // namespace

TEST_F(SMDocumentItemsTest, DeletingAGroupIsOneStepThatBringsEveryMemberBack) {
    auto document = open();
    // Items reach the document through ItemDocument, so both ways of asking must lead to the same
    // undo manager.
    ASSERT_EQ(ItemDocument::current()->undoManager(), document->undoManager());
    ZNShapeModelObjectPtr a, b;
    std::shared_ptr<ZNShapeGroup> group;
    inEvent([&] {
        a = square({50, 50});
        b = square({150, 50});
        group = ZNShapeGroup::createWithItems({a, b});
    });
    ASSERT_TRUE(a && b && group);
    // Deleting in an event of its own keeps the step apart from the creation above. One undo then
    // brings back the group and both members, and does not go on to remove them as newly made
    // items.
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
        // Drops the current document, and the end of the block drops the local pointers, so that
        // the items checked below are read from a document opened afresh.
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

TEST_F(SMDocumentItemsTest, GroupsThatContainThemselvesAreCutLooseAndALongChainOfGroupsOpens) {
    // Saves a chain in which the square has ID 1 and the groups have IDs 2 to 5001, each group
    // holding just the item before it. At this depth, code that recurses once per level would need
    // thousands of stack frames.
    constexpr int kDepth = 5000;
    {
        auto document = open();
        // Leaves the saving of all these items to the single commit at the end of the block.
        document->disableAutoCommit();
        ZNShapeModelObjectPtr inner = square({50, 50});
        inner->setID(1);
        for (int i = 0; i < kDepth; ++i) {
            auto group = ZNShapeGroup::createWithItems({inner});
            group->setID(static_cast<std::uint32_t>(2 + i));
            inner = group;
        }
        // Two more groups, each of one square, which the file will make contain themselves and each other.
        for (std::uint32_t ID : {9001u, 9002u, 9003u}) {
            auto member = square({300, 300});
            // Gives the squares IDs 9101 to 9103, clear of both the chain and the groups, so that
            // each can be found from its group's ID.
            member->setID(ID + 100);
            ZNShapeGroup::createWithItems({member})->setID(ID);
        }
        ASSERT_TRUE(document->commit());
        SMDocument::setCurrentDocument(nullptr);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path(".data/Items.smp/data.smd").c_str(), &db), SQLITE_OK);
    // Links are stored as row keys, so the IDs are first looked up as _pk. Group 9001 becomes its
    // own container, while 9002 and 9003 contain each other. Writing straight to the file creates
    // rings without going through the model's own methods.
    const char* rings =
        "UPDATE ZNShapeModelObject SET containingGroup = _pk WHERE ID = 9001;"
        "UPDATE ZNShapeModelObject SET containingGroup = (SELECT _pk FROM ZNShapeModelObject WHERE ID = 9003) "
        "WHERE ID = 9002;"
        "UPDATE ZNShapeModelObject SET containingGroup = (SELECT _pk FROM ZNShapeModelObject WHERE ID = 9002) "
        "WHERE ID = 9003;";
    ASSERT_EQ(sqlite3_exec(db, rings, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    auto reopened = open();
    const auto items = reopened->selectModelsWithTypeName(ZNShapeModelObject::entityName);
    ASSERT_TRUE(items);
    std::map<std::uint32_t, ZNShapeModelObjectPtr> byID;
    for (const auto& object : *items) {
        auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(object);
        byID[item->ID()] = item;
    }
    // The chain has 5001 items, and the three groups with their squares add 6, which makes kDepth
    // + 7. Items with equal IDs would share a map entry, so the count also shows that the IDs are
    // distinct.
    ASSERT_EQ(byID.size(), static_cast<std::size_t>(kDepth + 7));
    // The chain is whole: every group holds the one below it.
    for (std::uint32_t ID = 1; ID < kDepth + 1; ++ID) {
        ASSERT_EQ(byID[ID]->containingGroup(), byID[ID + 1]) << ID;
    }
    // ID 5001 is the outermost group, the one place where the chain ends.
    EXPECT_FALSE(byID[kDepth + 1]->containingGroup());
    EXPECT_EQ(byID[1]->position(), geom::Point(50, 50));
    // Each ring lost the link that closed it, so no group is inside itself.
    for (std::uint32_t ID : {9001u, 9002u, 9003u}) {
        int steps = 0;
        // The limit of 3 keeps the walk finite if a ring is still closed; it would then stop at 3
        // and fail the check below. Cutting one link of the pair leaves at most one step, from one
        // group to the other.
        for (auto group = byID[ID]->containingGroup(); group && steps < 3; group = group->containingGroup()) ++steps;
        EXPECT_LT(steps, 2) << ID;
        // Only the links between the groups are cut; each square stays in its group.
        EXPECT_EQ(byID[ID + 100]->containingGroup(), byID[ID]);
    }
}
