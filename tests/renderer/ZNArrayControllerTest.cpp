/*
 * Checks which items the list holds, what it announces about its "items" key and which item
 * changes it passes on. One recorder plays both parts: it observes the list and is also its
 * delegate. Tests change the list or an item, then compare the recorded announcements, with their
 * kind, indexes and old or new values, and the forwarded keys. Setup steps cause announcements as
 * well, so several tests clear the record before the step they examine.
 */
#include "editor/ZNArrayController.h"
#include "model/ItemKeys.h"
#include "tests/renderer/RendererFixture.h"

using skemo::ZNArrayController;
using skemo::ZNShapeModelObjectPtr;

namespace {

// Keeps every announcement of the list's "items" and every change the list passes on.
class Recorder : public base::KeyValueObserver {
public:
    void observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                            void* context) override {
        // The observation in SetUp is made without a context, so a null context marks the list's
        // own announcement. Changes forwarded from items carry the list's address as their
        // context.
        if (context == nullptr) {
            announcements.push_back(change);
        } else {
            forwarded.push_back({key, &object, context});
        }
    }
    struct Forwarded {
        std::string key;
        // Not owned: it is kept to compare identity, and the fixture's items keep the object
        // alive.
        base::Observable* item;
        void* context;
    };
    std::vector<base::Change> announcements;
    std::vector<Forwarded> forwarded;
};

// Unwraps an announced array into raw pointers in the same order; a value that holds no array
// gives an empty result.
std::vector<base::Observable*> objectsOf(const base::Value& value) {
    std::vector<base::Observable*> out;
    if (const base::Array* array = value.asArray()) {
        for (const auto& element : *array) out.push_back(element.asObject<base::Observable>().get());
    }
    return out;
}

class ZNArrayControllerTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        list->setDelegate(&recorder);
        itemsObservation = list->addObserver(&recorder, "items");
        // The squares are made here but not listed, so a test decides what the list holds and
        // when.
        for (int i = 0; i < 3; ++i) items.push_back(square({50.0f + 100.0f * static_cast<float>(i), 50}, 40));
    }
    void TearDown() override {
        // Ends the observation before the base teardown, so that nothing done there reaches the
        // recorder.
        itemsObservation.disconnect();
        RendererTest::TearDown();
    }

    Recorder recorder;
    base::Connection itemsObservation;
    std::vector<ZNShapeModelObjectPtr> items;
};

TEST_F(ZNArrayControllerTest, AddingAnItemTwiceListsAndAnnouncesItOnce) {
    list->addItem(items[0]);
    list->addItem(items[0]);
    list->addItem(nullptr);
    ASSERT_EQ(list->count(), 1u);
    // The repeated item and the null one add neither an entry nor an announcement.
    ASSERT_EQ(recorder.announcements.size(), 1u);
    const auto& change = recorder.announcements[0];
    EXPECT_EQ(change.kind, base::ChangeKind::Insertion);
    EXPECT_EQ(change.indexes, std::vector<std::size_t>{0});
    EXPECT_EQ(objectsOf(change.newValue), std::vector<base::Observable*>{items[0].get()});
}

TEST_F(ZNArrayControllerTest, AddingManyItemsListsTheNewOnesWithOneAnnouncement) {
    list->addItem(items[1]);
    recorder.announcements.clear();
    // With items[1] already at index 0, the null, the listed item and the second items[0] are
    // skipped. items[0] and items[2] are appended in the order given, hence indexes 1 and 2.
    list->addItems({items[0], nullptr, items[1], items[2], items[0]});
    EXPECT_EQ(list->items(), (std::vector<ZNShapeModelObjectPtr>{items[1], items[0], items[2]}));
    ASSERT_EQ(recorder.announcements.size(), 1u);
    EXPECT_EQ(recorder.announcements[0].indexes, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(objectsOf(recorder.announcements[0].newValue),
              (std::vector<base::Observable*>{items[0].get(), items[2].get()}));
    // The new ones are watched like any listed item; nothing new announces nothing.
    items[2]->setPosition({400, 400});
    EXPECT_FALSE(recorder.forwarded.empty());
    list->addItems({items[0], items[2]});
    EXPECT_EQ(recorder.announcements.size(), 1u);
}

TEST_F(ZNArrayControllerTest, RemovalsAnnounceTheIndexesOfListedItemsWithThemAsOldValues) {
    for (const auto& item : items) list->addItem(item);
    auto stranger = square({500, 500}, 10);
    recorder.announcements.clear();

    list->removeItem(stranger);
    EXPECT_TRUE(recorder.announcements.empty());

    // The request names index 2 before index 0, but the announcement is in ascending order and the
    // old values follow it. The indexes are those from before the removal.
    list->removeItems({items[2], stranger, items[0]});
    ASSERT_EQ(recorder.announcements.size(), 1u);
    EXPECT_EQ(recorder.announcements[0].kind, base::ChangeKind::Removal);
    EXPECT_EQ(recorder.announcements[0].indexes, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(objectsOf(recorder.announcements[0].oldValue),
              (std::vector<base::Observable*>{items[0].get(), items[2].get()}));
    ASSERT_EQ(list->count(), 1u);
    EXPECT_EQ(list->objectAtIndex(0), items[1]);

    // Even a removal of nothing listed is announced, with no indexes.
    list->removeItems({stranger});
    ASSERT_EQ(recorder.announcements.size(), 2u);
    EXPECT_TRUE(recorder.announcements[1].indexes.empty());
}

TEST_F(ZNArrayControllerTest, ClearingAnnouncesEveryIndexWithTheOldItems) {
    for (const auto& item : items) list->addItem(item);
    recorder.announcements.clear();
    list->removeAllObjects();
    ASSERT_EQ(recorder.announcements.size(), 1u);
    EXPECT_EQ(recorder.announcements[0].indexes, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(objectsOf(recorder.announcements[0].oldValue),
              (std::vector<base::Observable*>{items[0].get(), items[1].get(), items[2].get()}));
    // Clearing an empty list stays silent, unlike removeItems with nothing listed.
    list->removeAllObjects();
    EXPECT_EQ(recorder.announcements.size(), 1u);
}

TEST_F(ZNArrayControllerTest, ChangesOfWatchedKeysAreForwardedOnlyWhileTheItemIsListed) {
    list->addItem(items[0]);
    items[0]->setLineWidth(9);  // not watched by itself; it changes the frame, which is
    items[0]->setStrokeColor(gfx::Color::rgb(1, 0, 0));
    items[0]->setSelected(true);
    std::vector<std::string> keys;
    for (const auto& f : recorder.forwarded) {
        EXPECT_EQ(f.item, items[0].get());
        EXPECT_EQ(f.context, list.get());
        keys.push_back(f.key);
    }
    // The keys are searched instead of compared as a sequence, because one setter can cause
    // several forwarded changes. The line width shows up as a frame change and never under its own
    // key.
    EXPECT_NE(std::find(keys.begin(), keys.end(), skemo::ItemKey::strokeColor), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), skemo::ItemKey::frame), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), skemo::ItemKey::lineWidth), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), skemo::ItemKey::selected), keys.end());

    list->removeObjectIdenticalTo(items[0]);
    // Cleared after the removal, so that what follows shows only changes made while the item is
    // unlisted. Both setters below touch keys that were forwarded before.
    recorder.forwarded.clear();
    items[0]->setStrokeColor(gfx::Color::rgb(0, 1, 0));
    items[0]->setPosition({300, 300});
    EXPECT_TRUE(recorder.forwarded.empty());

    // Without a delegate changes are dropped.
    list->addItem(items[1]);
    list->setDelegate(nullptr);
    items[1]->setStrokeColor(gfx::Color::rgb(0, 0, 1));
    EXPECT_TRUE(recorder.forwarded.empty());
}

TEST_F(ZNArrayControllerTest, SortingByZPositionPutsTheLowestFirstWithoutAnnouncing) {
    const float z[] = {3, 1, 2};
    // Ascending order is items[1], items[2], items[0], for 1, 2, 3; descending puts items[0]
    // first. An observer of "items" is not told of the new order.
    for (int i = 0; i < 3; ++i) {
        items[i]->setZPosition(z[i]);
        list->addItem(items[i]);
    }
    recorder.announcements.clear();
    list->sortArrayByKey(skemo::ItemKey::zPosition, true);
    EXPECT_EQ(list->objectAtIndex(0), items[1]);
    EXPECT_EQ(list->objectAtIndex(2), items[0]);
    list->sortArrayByKey(skemo::ItemKey::zPosition, false);
    EXPECT_EQ(list->objectAtIndex(0), items[0]);
    EXPECT_TRUE(recorder.announcements.empty());
}

}  // namespace
