// The editor's item operations: IDs, duplicating, drawing order, the pasteboard and groups, with the documents
// they leave in the store.

#include <gtest/gtest.h>

#include <algorithm>

#include "model/ZNShapeGroup.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/ui/Pasteboard.h"
#include "tests/editor/StageFixture.h"

namespace {

// Keeps the order of the items, so comparing its result with a list of IDs also checks which item
// has which ID.
std::vector<std::uint32_t> IDsOf(const std::vector<skemo::ZNShapeModelObjectPtr>& items) {
    std::vector<std::uint32_t> IDs;
    for (const auto& item : items) IDs.push_back(item->ID());
    return IDs;
}

}  // namespace

TEST_F(DrawingTest, NewItemIDsAreOneAboveEveryIDInTheDrawing) {
    EXPECT_EQ(editor->newItemID(), 1u);
    struct Case {
        std::vector<std::uint32_t> IDs;
        std::uint32_t next;
    };
    // The highest ID decides, wherever it stands in the list, and gaps are not filled: 1, 7 and 3
    // give 8 and not 2. An item with ID 0 leads to 2, while the empty drawing above gives 1.
    const Case cases[] = {{{1, 7, 3}, 8}, {{0}, 2}, {{4}, 5}};
    for (const Case& c : cases) {
        editor->clearStage();
        for (const std::uint32_t ID : c.IDs) place({100, 100})->setID(ID);
        EXPECT_EQ(editor->newItemID(), c.next);
    }
    // Grouped members keep their IDs while only the group is listed, so they count too.
    editor->clearStage();
    const auto a = place({100, 100});
    const auto b = place({300, 100});
    // With 9 as the highest ID among the members, the group itself gets 10 and the next new item
    // 11. Counting the listed items alone would miss the 9 while the group is made up.
    b->setID(9);
    editor->selectionView()->addToSelection({a, b});
    editor->groupItems();
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed().front()->ID(), 10u);
    EXPECT_EQ(editor->newItemID(), 11u);
}

TEST_F(DrawingTest, DuplicatingCopiesTheItemsButNotTheirConnections) {
    const auto a = place({200, 200});
    const auto b = place({400, 200});
    stroke({{200, 200}, {400, 200}});
    ASSERT_EQ(editor->connections().size(), 1u);
    const auto connection = editor->connections().front();
    // Read before the copies exist, since they are stacked above it: the fraction is cut off, and
    // the copies take the next two whole numbers.
    const float top = editor->highestZPosition();
    editor->selectionView()->addToSelection({a, b, connection});

    editor->duplicateSelection();
    const auto copies = editor->selectionView()->selection();
    ASSERT_EQ(copies.size(), 2u);
    // The two items, their connection and the two copies. The connection was selected as well but
    // is not copied, and its ID 3 explains why the copies start at 4.
    EXPECT_EQ(listed().size(), 5u);
    EXPECT_EQ(editor->connections().size(), 1u);
    EXPECT_EQ(copies[0]->position(), geom::Point(220, 220));
    EXPECT_EQ(copies[1]->position(), geom::Point(420, 220));
    EXPECT_EQ(IDsOf(copies), (std::vector<std::uint32_t>{4, 5}));
    EXPECT_EQ(copies[0]->zPosition(), std::trunc(top) + 1);
    EXPECT_EQ(copies[1]->zPosition(), std::trunc(top) + 2);
    // The copies have taken over the selection, so a following move would leave the originals
    // where they are.
    EXPECT_FALSE(a->selected());
}

TEST_F(DrawingTest, DuplicatingAGroupGivesItsMemberCopiesFreshIDs) {
    const auto a = place({200, 200});
    const auto b = place({400, 200});
    editor->selectionView()->addToSelection({a, b});
    editor->groupItems();
    editor->duplicateSelection();
    std::vector<std::uint32_t> IDs = editor->itemIDsInDrawing();
    // Sorted first, because adjacent_find sees equal values only when they stand side by side.
    std::sort(IDs.begin(), IDs.end());
    EXPECT_EQ(std::adjacent_find(IDs.begin(), IDs.end()), IDs.end()) << "every ID once";
    // Two members and their group make three IDs, and the copy doubles that.
    EXPECT_EQ(IDs.size(), 6u);
}

// The list runs from back to front. Both three and four are selected, but three is locked, so
// sendToBack takes four alone to the front of the list.
TEST_F(DrawingTest, SendToBackKeepsALockedItemInPlace) {
    const auto one = place({100, 100});
    const auto two = place({200, 100});
    const auto three = place({300, 100});
    const auto four = place({400, 100});
    three->setLocked(true);
    editor->selectionView()->addToSelection({four, three});
    editor->sendToBack();
    // The unlocked selected item goes behind everything; the locked one stays among the others in its order.
    EXPECT_EQ(listed(), (std::vector<skemo::ZNShapeModelObjectPtr>{four, one, two, three}));
    // The z positions are numbered anew from 1 in list order, so four goes to 1 and the locked
    // item ends at 4.
    for (std::size_t i = 0; i < listed().size(); ++i) EXPECT_EQ(listed()[i]->zPosition(), static_cast<float>(i + 1));

    editor->selectionView()->clearSelection();
    editor->selectionView()->addToSelection(four);
    editor->bringToFront();
    EXPECT_EQ(listed(), (std::vector<skemo::ZNShapeModelObjectPtr>{one, two, three, four}));
}

TEST_F(DrawingTest, PasteAtTheMenuPlaceWithFreshIDsAndForeignContentIgnored) {
    const auto a = place({100, 100});
    const auto b = place({300, 100});
    editor->selectionView()->addToSelection({a, b});
    editor->copyItems();
    ASSERT_EQ(ui::Pasteboard::general().numberOfItems(), 2u);

    editor->flags().contextMenuTouchPosition = {500, 600};
    editor->pasteItems();
    ASSERT_EQ(listed().size(), 4u);
    for (std::size_t i = 2; i < 4; ++i) {
        // Both copies land with their centres on the menu place; the 200 between the originals is
        // not kept.
        EXPECT_EQ(listed()[i]->position(), geom::Point(500, 600));
        // The originals hold IDs 1 and 2, so index 2 has to carry ID 3 and index 3 ID 4.
        EXPECT_EQ(listed()[i]->ID(), i + 1);
    }

    // Another program's content, an archive of something else and bytes that are no archive: nothing is pasted.
    const auto other = base::KeyedArchiver::archivedDataWithRootObject(base::Value(base::Dictionary{{"a", 1}}));
    ui::Pasteboard::general().setItems({{{"public.text", base::Data{'h', 'i'}}},
                                        {{"ZNShapeModelObject", *other}},
                                        {{"ZNShapeModelObject", base::Data{1, 2, 3, 4}}}});
    editor->pasteItems();
    EXPECT_EQ(listed().size(), 4u);
    EXPECT_EQ(stored().size(), 4u);
}

TEST_F(DrawingTest, GroupingAndUngroupingSurviveSavingAndReopening) {
    const auto a = place({100, 100});
    const auto b = place({300, 100});
    place({500, 100});
    // The assertion leaves this lambda and not the test. After the call a and b belong to the
    // document that was closed, which is why the group is looked up in the list again.
    auto reopen = [&] {
        editor->saveDocumentA();
        editor->closeDocument();
        ASSERT_TRUE(open("Drawing"));
    };
    // Takes the number of items in the whole drawing, group members included, and the number
    // listed. The store has to match the first: after grouping two of three items that is 4 stored
    // and 2 listed.
    auto everyItemOnce = [&](std::size_t items, std::size_t listedCount) {
        EXPECT_EQ(listed().size(), listedCount);
        std::vector<std::uint32_t> IDs = editor->itemIDsInDrawing();
        EXPECT_EQ(IDs.size(), items);
        std::sort(IDs.begin(), IDs.end());
        EXPECT_EQ(std::adjacent_find(IDs.begin(), IDs.end()), IDs.end());
        EXPECT_EQ(stored().size(), items);
    };

    editor->selectionView()->addToSelection({a, b});
    editor->groupItems();
    everyItemOnce(4, 2);
    reopen();
    everyItemOnce(4, 2);
    const auto group =
        std::find_if(listed().begin(), listed().end(), [](const auto& item) { return item->shapeType() == 101u; });
    ASSERT_NE(group, listed().end());
    // The cast relies on the search above, which picked the item by shape type 101.
    EXPECT_EQ(static_cast<skemo::ZNShapeGroup&>(**group).items().size(), 2u);

    editor->selectionView()->addSingleObjectToSelection(*group);
    editor->ungroupItems();
    // The group is gone from the list and the store alike, which leaves the three items that were
    // placed.
    everyItemOnce(3, 3);
    reopen();
    everyItemOnce(3, 3);
}
