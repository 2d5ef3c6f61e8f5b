/*
 * Tests the object store from end to end: objects are inserted and changed in one context, saved,
 * and read back through another context opened on the same file. A fresh open() is what shows that
 * a value came from the file and not from objects still in memory. Many tests pick fetched objects
 * by position, which relies on fetches keeping insertion order. Failures are provoked with a value
 * that can be set but not archived, after which the same context has to be able to save again.
 * Relationships, conversions, deletion, observers and undo are covered as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/foundation/UndoManager.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "tests/persistence/StoreFixture.h"

using base::Value;
using storetest::Item;
using storetest::StoreTest;

namespace {

// Collects one attribute from a list of objects so that a whole fetch can be compared at once. A
// missing value stays in the list as nil, which keeps the positions aligned.
std::vector<Value> column(const std::vector<std::shared_ptr<store::ManagedObject>>& objects, const char* key) {
    std::vector<Value> values;
    for (const auto& o : objects) values.push_back(o->valueForKey(key));
    return values;
}

}  // namespace

TEST_F(StoreTest, ObjectsOfEveryTypeSurviveSaveAndReopen) {
    {
        // This context lives only inside the block, so the second one has to build its objects
        // from the file.
        auto context = open();
        ASSERT_TRUE(context);
        auto group = context->insertNewObjectForEntityForName("Group");
        auto ellipse = context->insertNewObjectForEntityForName("Ellipse");
        auto plain = context->insertNewObjectForEntityForName("Shape");
        ASSERT_TRUE(group && ellipse && plain);
        // The value is above 2147483647, the largest signed 32-bit number, and would turn negative
        // if it were stored that way.
        ellipse->setValueForKey(4000000000u, "ID");
        ellipse->setValueForKey(10, "shapeType");
        ellipse->setValueForKey(-2, "textAlignment");
        ellipse->setValueForKey(0.1, "scale");
        ellipse->setValueForKey(true, "closed");
        ellipse->setValueForKey("{12.5, -3}", "positionAsString");
        // The bytes include a 0 and a 255, so data that was cut at a zero byte or altered as text
        // would not match.
        ellipse->setValueForKey(base::Data{0, 1, 2, 255}, "pointsData");
        ellipse->setValueForKey("Ünïcode label", "innerText");
        ellipse->setValueForKey(2.5, "a");
        ellipse->setValueForKey(group, "containingGroup");
        ellipse->setValueForKey(std::make_shared<storetest::Swatch>("blue"), "style");
        auto properties = context->insertNewObjectForEntityForName("Properties");
        properties->setValueForKey(
            base::Dictionary{{"version", "2.1"}, {"lineWidth", 3.0}, {"list", base::Array{1, "a"}}}, "userInfo");
        plain->setValueForKey(base::Data{}, "pointsData");
        plain->setValueForKey(group, "containingGroup");
        std::string error;
        ASSERT_TRUE(context->save(&error)) << error;
        EXPECT_FALSE(context->hasChanges());
    }
    auto context = open();
    ASSERT_TRUE(context);
    // A fetch for Shape also brings the Group and the Ellipse, as their entities derive from it.
    // The order is that of insertion: group, ellipse, plain shape.
    auto shapes = fetch(*context, "Shape");
    ASSERT_EQ(shapes.size(), 3u);
    const auto& group = shapes[0];
    const auto& ellipse = shapes[1];
    EXPECT_EQ(group->entity()->name(), "Group");
    EXPECT_EQ(ellipse->className(), "Ellipse");
    // Objects read from the store are made as the fixture's own class, not as a bare managed
    // object.
    EXPECT_NE(std::dynamic_pointer_cast<Item>(ellipse), nullptr);
    EXPECT_EQ(ellipse->valueForKey("ID"), Value(4000000000u));
    EXPECT_EQ(ellipse->valueForKey("shapeType"), Value(10));
    EXPECT_EQ(ellipse->valueForKey("textAlignment"), Value(-2));
    // A float attribute keeps what a 32-bit float holds, the same before and after the round trip.
    EXPECT_EQ(ellipse->valueForKey("scale"), Value(0.1f));
    EXPECT_EQ(ellipse->valueForKey("closed"), Value(true));
    EXPECT_EQ(ellipse->valueForKey("positionAsString"), Value("{12.5, -3}"));
    EXPECT_EQ(ellipse->valueForKey("pointsData"), Value(base::Data{0, 1, 2, 255}));
    EXPECT_EQ(ellipse->valueForKey("innerText"), Value("Ünïcode label"));
    EXPECT_EQ(ellipse->valueForKey("a"), Value(2.5f));
    auto style = ellipse->valueForKey("style").asObject<storetest::Swatch>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->name, "blue");
    EXPECT_EQ(fetch(*context, "Properties").at(0)->valueForKey("userInfo"),
              Value(base::Dictionary{{"version", "2.1"}, {"lineWidth", 3.0}, {"list", base::Array{1, "a"}}}));
    // Empty data and no data are different things: the empty value that was set comes back as
    // data, while the label that was never set reads as nil.
    EXPECT_EQ(shapes[2]->valueForKey("pointsData"), Value(base::Data{}));
    EXPECT_TRUE(shapes[2]->valueForKey("innerText").isNil());

    // Compared as pointers: the relationship has to lead to the same object the fetch returned,
    // not to a copy with equal values.
    EXPECT_EQ(ellipse->relatedObject("containingGroup"), group);
    // The members were set from their own side only, so this list comes from the inverse of
    // containingGroup.
    auto members = group->relatedObjects("items");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0], ellipse);
    EXPECT_EQ(members[1], shapes[2]);
    // One object per row: a second fetch gives the same objects.
    EXPECT_EQ(fetch(*context, "Ellipse").at(0), ellipse);
}

TEST_F(StoreTest, FetchesKeepStoreOrderUnlessSorted) {
    auto context = open();
    ASSERT_TRUE(context);
    // Scales by ID: 0 has 3, 1 has none, 2 has 1, 3 has 3 and 4 has 2. IDs 0 and 3 tie, and ID 1
    // shows where a missing value goes.
    const Value z[] = {3.0, Value(), 1.0, 3.0, 2.0};
    for (int i = 0; i < 5; ++i) {
        auto o = context->insertNewObjectForEntityForName(i % 2 ? "Ellipse" : "Shape");
        o->setValueForKey(i, "ID");
        o->setValueForKey(z[i], "scale");
    }
    // Unsaved objects are seen in the order they were inserted; saved ones come back in the same order.
    EXPECT_EQ(column(fetch(*context, "Shape"), "ID"), (std::vector<Value>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(context->save());
    auto reopened = open();
    EXPECT_EQ(column(fetch(*reopened, "Shape"), "ID"), (std::vector<Value>{0, 1, 2, 3, 4}));
    // Missing values first; equal values keep store order.
    EXPECT_EQ(column(fetch(*reopened, "Shape", {{"scale", true}}), "ID"), (std::vector<Value>{1, 2, 4, 0, 3}));
    // This is not simply the ascending list turned round, which would give 3, 0, 4, 2, 1. The
    // missing value moves to the end, but 0 still comes before 3 within the tie.
    EXPECT_EQ(column(fetch(*reopened, "Shape", {{"scale", false}}), "ID"), (std::vector<Value>{0, 3, 4, 2, 1}));
    EXPECT_EQ(column(fetch(*reopened, "Ellipse"), "ID"), (std::vector<Value>{1, 3}));

    // The last field, false, leaves out derived entities. The odd IDs were inserted as Ellipse, so
    // 0, 2 and 4 remain.
    store::FetchRequest exact{"Shape", std::nullopt, {}, false};
    EXPECT_EQ(column(*reopened->executeFetchRequest(exact), "ID"), (std::vector<Value>{0, 2, 4}));
    std::string error;
    // An unknown entity name gives no result and an error text, unlike a known entity without
    // objects, which gives an empty list.
    EXPECT_FALSE(reopened->executeFetchRequest({"Nothing", std::nullopt, {}, true}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(StoreTest, TemplateFetchLeavesOutTheGivenShapeType) {
    {
        auto context = open();
        const unsigned types[] = {10, 11, 2, 11, 101};
        for (unsigned t : types) {
            // One object is a Group, which the template's fetch has to include although it is not
            // a plain Shape.
            auto o = context->insertNewObjectForEntityForName(t == 101 ? "Group" : "Shape");
            o->setValueForKey(t, "shapeType");
        }
        context->insertNewObjectForEntityForName("Shape");  // no shape type at all
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    auto model = context->persistentStoreCoordinator()->managedObjectModel();
    // The value 11 fills the template's variable of that name, so the same template can leave out
    // a different type on another call.
    auto request = model->fetchRequestFromTemplate("NotWithShapeType", {{"shapeType", 11}});
    ASSERT_TRUE(request);
    auto result = context->executeFetchRequest(*request);
    ASSERT_TRUE(result);
    // Both objects of type 11 are gone. The one without a type stays, because a missing value
    // counts as different from 11.
    EXPECT_EQ(column(*result, "shapeType"), (std::vector<Value>{10, 2, 101, Value()}));
}

TEST_F(StoreTest, DeletedObjectsAreGoneAfterSaveAndReopen) {
    {
        auto context = open();
        auto group = context->insertNewObjectForEntityForName("Group");
        for (int i = 0; i < 3; ++i) {
            auto o = context->insertNewObjectForEntityForName("Shape");
            o->setValueForKey(i, "ID");
            o->setValueForKey(group, "containingGroup");
        }
        ASSERT_TRUE(context->save());
    }
    {
        auto context = open();
        auto shapes = fetch(*context, "Shape");
        ASSERT_EQ(shapes.size(), 4u);
        // The group is at index 0, so index 2 is the shape with ID 1. That is the ID absent from
        // the final check.
        auto doomed = shapes[2];
        context->deleteObject(doomed);
        EXPECT_TRUE(doomed->isDeleted());
        // Deleted objects leave fetches and relationships at once.
        EXPECT_EQ(fetch(*context, "Shape").size(), 3u);
        EXPECT_EQ(shapes[0]->relatedObjects("items").size(), 2u);
        // An object inserted and deleted before a save never reaches the store.
        context->deleteObject(context->insertNewObjectForEntityForName("Shape"));
        ASSERT_TRUE(context->save());
        // The test's own pointer keeps the deleted object alive, but after the save it no longer
        // belongs to a context.
        EXPECT_EQ(doomed->managedObjectContext(), nullptr);
    }
    auto context = open();
    auto shapes = fetch(*context, "Shape");
    // The group was given no ID, which accounts for the nil at the front.
    EXPECT_EQ(column(shapes, "ID"), (std::vector<Value>{Value(), 0, 2}));
    EXPECT_EQ(shapes[0]->relatedObjects("items").size(), 2u);
}

TEST_F(StoreTest, RelationshipSidesStayInStep) {
    auto context = open();
    auto first = context->insertNewObjectForEntityForName("Group");
    auto second = context->insertNewObjectForEntityForName("Group");
    auto a = context->insertNewObjectForEntityForName("Shape");
    auto b = context->insertNewObjectForEntityForName("Ellipse");

    // The to-many side is written here and the to-one side read below; setting either one has to
    // update the other.
    first->setValueForKey(base::Array{a, b}, "items");
    EXPECT_EQ(a->relatedObject("containingGroup"), first);
    EXPECT_EQ(b->relatedObject("containingGroup"), first);

    // Moving a member takes it out of its old group.
    b->setValueForKey(second, "containingGroup");
    EXPECT_EQ(first->relatedObjects("items"), std::vector<std::shared_ptr<store::ManagedObject>>{a});
    EXPECT_EQ(second->relatedObjects("items"), std::vector<std::shared_ptr<store::ManagedObject>>{b});

    // Replacing a set releases the members left out.
    first->setValueForKey(base::Array{}, "items");
    EXPECT_EQ(a->relatedObject("containingGroup"), nullptr);

    // A group is only ever a Group of the same context; anything else is refused.
    a->setValueForKey(b, "containingGroup");
    a->setValueForKey("Group", "containingGroup");
    auto otherContext = open();
    a->setValueForKey(otherContext->insertNewObjectForEntityForName("Group"), "containingGroup");
    // The three writes above fail for different reasons: an Ellipse is not a Group, a string is
    // not an object, and the last group belongs to another context.
    EXPECT_EQ(a->relatedObject("containingGroup"), nullptr);

    // Forward references among new objects are written too.
    auto late = context->insertNewObjectForEntityForName("Group");
    // The shape was inserted before this group, so it refers to an object that comes after it in
    // store order.
    a->setValueForKey(late, "containingGroup");
    ASSERT_TRUE(context->save());
    auto reopened = open();
    auto shapes = fetch(*reopened, "Shape");
    // In order of insertion: first, second, a, b, late. So index 2 must point to 4, and index 3 to
    // 1. The group made in the other context was not saved and does not appear.
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_EQ(shapes[2]->relatedObject("containingGroup"), shapes[4]);
    EXPECT_EQ(shapes[3]->relatedObject("containingGroup"), shapes[1]);
}

TEST_F(StoreTest, AttributeAccessFollowsTheEntity) {
    auto context = open();
    auto o = context->insertNewObjectForEntityForName("Shape");
    // Keys the entity lacks read as nil and are not written.
    o->setValueForKey(3, "a");
    EXPECT_TRUE(o->valueForKey("a").isNil());
    EXPECT_TRUE(o->valueForKey("nothing").isNil());

    struct Case {
        const char* key;
        Value written;
        Value read;
    };
    // The rows run in order on one object, so a refused write is expected to read back what an
    // earlier row left: -1 is refused and ID still gives the 7 cut from 7.9. Moving a row can
    // therefore change what others expect. The limits follow the attribute: 4294967295 fits ID,
    // while 3000000000 is too large for textAlignment. A real too large for a float is not refused
    // but becomes infinity.
    const Case cases[] = {
        {"ID", 7.9, 7},  // reals are truncated into integers
        {"ID", -1, 7},   // out of range: refused, the value stays
        {"ID", 4294967295u, 4294967295u},
        {"textAlignment", true, 1},
        {"textAlignment", 3000000000u, 1},  // refused
        {"scale", 3, 3.0f},
        {"scale", 1e300, std::numeric_limits<float>::infinity()},
        {"closed", 2, true},
        {"closed", "yes", true},           // a string is not a bool: refused
        {"positionAsString", 5, Value()},  // a number is not a string: refused
        {"pointsData", "bytes", Value()},
        {"innerText", Value(), Value()},
        {"style", base::Array{std::make_shared<storetest::Swatch>()}, Value()},  // arrays of archivable objects
        {"style", o, Value()},  // an object that cannot be archived: refused, the value stays
    };
    for (const Case& c : cases) {
        o->setValueForKey(c.written, c.key);
        if (std::string(c.key) != "style") {
            EXPECT_EQ(o->valueForKey(c.key), c.read) << c.key << " <- " << c.written.description();
        } else {
            // Style is judged by its count and not by the read column. The first row stores an
            // array with one swatch; the second is refused and has to leave that array, so both
            // give 1.
            EXPECT_EQ(o->valueForKey(c.key).count(), 1u) << c.written.description();
        }
    }
}

TEST_F(StoreTest, ArchivedValuesOutlastSavesThatDoNotTouchThem) {
    {
        auto context = open();
        auto o = context->insertNewObjectForEntityForName("Shape");
        o->setValueForKey(std::make_shared<storetest::Swatch>("green"), "style");
        ASSERT_TRUE(context->save());
    }
    for (int round = 0; round < 2; ++round) {
        // The first round never reads the style, the second reads it before saving.
        auto context = open();
        auto o = fetch(*context, "Shape").at(0);
        if (round == 1) {
            EXPECT_TRUE(o->valueForKey("style").isObject());
        }
        // Changing the ID makes the save write this object again. The style must come through
        // unchanged, whether it was read beforehand or not.
        o->setValueForKey(round, "ID");
        ASSERT_TRUE(context->save());
    }
    auto o = fetch(*open(), "Shape").at(0);
    auto style = o->valueForKey("style").asObject<storetest::Swatch>();
    ASSERT_TRUE(style);
    EXPECT_EQ(style->name, "green");
    // Clearing it is saved too.
    auto context = open();
    // Writing nil counts as a change like any other, so the save has to remove the stored archive.
    fetch(*context, "Shape").at(0)->setValueForKey(Value(), "style");
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(fetch(*open(), "Shape").at(0)->valueForKey("style").isNil());
}

namespace {

// A value whose archive cannot be written: it uses a key that archives reserve.
class Unwritable : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "Swatch"; }
    // An object of this class can be set as a value without complaint; the failure appears when a
    // save tries to encode it.
    void encodeWithCoder(base::KeyedArchiver& coder) const override { coder.encodeInteger(1, "$reserved"); }
};

}  // namespace

TEST_F(StoreTest, ASaveThatFailsHalfwayLeavesTheNewObjectsNew) {
    auto context = open();
    auto group = context->insertNewObjectForEntityForName("Group");
    auto member = context->insertNewObjectForEntityForName("Shape");
    member->setValueForKey(group, "containingGroup");
    // The unwritable object is inserted last, so the save has good objects to deal with before it
    // fails.
    auto broken = context->insertNewObjectForEntityForName("Shape");
    broken->setValueForKey(std::make_shared<Unwritable>(), "style");
    // The failing save is expected here, and capturing the error stream keeps its message out of
    // the test output.
    testing::internal::CaptureStderr();
    std::string error;
    EXPECT_FALSE(context->save(&error));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(error.empty());
    // The rows written before the failure were rolled back, and their objects are still to be inserted.
    EXPECT_TRUE(group->isInserted());
    EXPECT_TRUE(member->isInserted());
    EXPECT_TRUE(fetch(*open(), "Shape").empty());

    broken->setValueForKey(std::make_shared<storetest::Swatch>("fixed"), "style");
    // The same context saves again with only the bad value replaced. Had the first attempt marked
    // the group and the member as saved, this save would skip them and the file would hold one
    // object, not three.
    ASSERT_TRUE(context->save(&error)) << error;
    EXPECT_FALSE(member->isInserted());
    auto shapes = fetch(*open(), "Shape");
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[1]->relatedObject("containingGroup"), shapes[0]);
    EXPECT_EQ(shapes[2]->valueForKey("style").asObject<storetest::Swatch>()->name, "fixed");
}

TEST_F(StoreTest, ALargeSaveArchivesEveryValueOnceAndFailsWholeOnOneItCannotArchive) {
    // Large saves archive their values on several threads; every row must still get its own value, a value
    // shared by many rows included, and one value that cannot be archived fails the whole save.
    constexpr int kShapes = 3000;
    auto context = open();
    const auto shared = std::make_shared<storetest::Swatch>("shared");
    std::vector<std::shared_ptr<store::ManagedObject>> shapes;
    for (int i = 0; i < kShapes; ++i) {
        auto o = context->insertNewObjectForEntityForName("Shape");
        o->setValueForKey(i, "ID");
        // Every third shape, 1000 in all, points to one shared swatch; the others have a swatch
        // named after their number.
        if (i % 3 == 0) {
            o->setValueForKey(shared, "style");
        } else {
            o->setValueForKey(std::make_shared<storetest::Swatch>("own " + std::to_string(i)), "style");
        }
        shapes.push_back(o);
    }
    // 2345 leaves a remainder of 2 when divided by 3, so this shape has a swatch of its own and
    // the shared one is not touched. The repair further down restores the name the final loop
    // expects.
    shapes[2345]->setValueForKey(std::make_shared<Unwritable>(), "style");
    testing::internal::CaptureStderr();
    std::string error;
    EXPECT_FALSE(context->save(&error));
    testing::internal::GetCapturedStderr();
    // The message has to name the attribute and the entity, since that is how the one bad value
    // among 3000 can be found.
    EXPECT_NE(error.find("style of a Shape"), std::string::npos) << error;
    // The first shape comes long before the bad one and must still count as new, or the next save
    // would leave it out.
    EXPECT_TRUE(shapes[0]->isInserted());

    shapes[2345]->setValueForKey(std::make_shared<storetest::Swatch>("own 2345"), "style");
    ASSERT_TRUE(context->save(&error)) << error;
    // Sorted by ID, the object at index i is the one with ID i, so a value that ended up in the
    // wrong row shows as a wrong name.
    const auto saved = fetch(*open(), "Shape", {{"ID", true}});
    ASSERT_EQ(saved.size(), std::size_t(kShapes));
    for (int i = 0; i < kShapes; ++i) {
        const auto style = saved[std::size_t(i)]->valueForKey("style").asObject<storetest::Swatch>();
        ASSERT_TRUE(style) << i;
        EXPECT_EQ(style->name, i % 3 == 0 ? "shared" : "own " + std::to_string(i));
    }
}

TEST_F(StoreTest, ANewStoreIsWrittenWholeByItsFirstSaveOrNotAtAll) {
    auto context = open();
    auto broken = context->insertNewObjectForEntityForName("Shape");
    broken->setValueForKey(std::make_shared<Unwritable>(), "style");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(context->save());
    testing::internal::GetCapturedStderr();
    // The failed save took the new store's tables and metadata with it: the file is an empty store again.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    // The result is present but empty. A null result would mean that the metadata could not be
    // read at all, which is why the two are checked separately.
    const auto none = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(path);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    broken->setValueForKey(std::make_shared<storetest::Swatch>("fixed"), "style");
    // The same context can still use the emptied file: this save has to write the tables and the
    // metadata again along with the object.
    ASSERT_TRUE(context->save());
    EXPECT_TRUE(store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(path));
    EXPECT_EQ(fetch(*open(), "Shape").size(), 1u);

    // A new store that is closed before anything was saved into it is still a whole, empty store.
    const std::string other = _folder + "/other.smd";
    {
        // No context is involved here. The coordinator adds the store and goes out of scope at the
        // end of the block, which closes it.
        store::PersistentStoreCoordinator coordinator(storetest::makeModel());
        ASSERT_TRUE(coordinator.addPersistentStore(other));
    }
    auto metadata = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(other);
    ASSERT_TRUE(metadata);
    // The version entry has to be there even though no object was ever saved.
    EXPECT_TRUE(metadata->count(store::StoreMetadataVersionKey));
}

TEST_F(StoreTest, ArchivedValuesComeBackOnlyAsAllowedClasses) {
    {
        auto context = open();
        auto properties = context->insertNewObjectForEntityForName("Properties");
        // The properties' user info allows no classes, so a swatch inside it does not come back.
        properties->setValueForKey(base::Dictionary{{"swatch", std::make_shared<storetest::Swatch>("red")}},
                                   "userInfo");
        // The save itself succeeds; the allowed classes come into play when the value is read.
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    // The value is lost as a whole: it reads as nil, not as a dictionary without the swatch. User
    // info made of plain values does come back, as the first test shows.
    EXPECT_TRUE(fetch(*context, "Properties").at(0)->valueForKey("userInfo").isNil());
}

TEST_F(StoreTest, ChangesAreAnnouncedAndTracked) {
    struct Recorder : base::KeyValueObserver {
        void observeValueForKey(const std::string& key, base::Observable&, const base::Change& change, void*) override {
            // One line per change with the old and new values, so a single comparison checks the
            // number of calls, their order and their content.
            seen.push_back(key + ": " + change.oldValue.description() + " -> " + change.newValue.description());
        }
        std::vector<std::string> seen;
    } recorder;
    {
        auto context = open();
        context->insertNewObjectForEntityForName("Shape")->setValueForKey(1, "ID");
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    auto o = fetch(*context, "Shape").at(0);
    // Fetching alone does not mark anything as changed.
    EXPECT_FALSE(context->hasChanges());
    base::Connection connection = o->addObserver(&recorder, "ID");
    o->setValueForKey(2, "ID");
    EXPECT_TRUE(o->isUpdated());
    EXPECT_TRUE(context->hasChanges());
    // Primitive writes are silent but still saved.
    o->setPrimitiveValueForKey(3, "ID");
    connection.disconnect();
    // A single entry, from 1 to 2. The silent write of 3 is missing here, yet 3 is what the file
    // holds at the end.
    EXPECT_EQ(recorder.seen,
              std::vector<std::string>{"ID: " + Value(1).description() + " -> " + Value(2).description()});
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(o->isUpdated());
    EXPECT_EQ(fetch(*open(), "Shape").at(0)->valueForKey("ID"), Value(3));
}

TEST_F(StoreTest, LoadingWakesEachObjectOnceWithoutChangesOrUndo) {
    {
        auto context = open();
        auto group = context->insertNewObjectForEntityForName("Group");
        context->insertNewObjectForEntityForName("Shape")->setValueForKey(group, "containingGroup");
        ASSERT_TRUE(context->save());
    }
    auto context = open();
    auto undo = std::make_shared<base::UndoManager>();
    // No event loop runs in this test, so undo groups must not depend on the end of an event.
    undo->setGroupsByEvent(false);
    context->setUndoManager(undo);
    // The objects' own undo registrations go to the context's manager; nothing is recorded while loading.
    auto shapes = fetch(*context, "Shape");
    ASSERT_EQ(shapes.size(), 2u);
    auto member = std::static_pointer_cast<Item>(shapes[1]);
    EXPECT_EQ(member->awakenings, 1);
    EXPECT_TRUE(member->groupAtAwake);
    EXPECT_EQ(member->undoManager(), undo.get());
    // The group is already loaded and has the member among its items; fetching it again must not
    // wake the member a second time.
    fetch(*context, "Group");
    EXPECT_EQ(member->awakenings, 1);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_FALSE(undo->canUndo());
    // Registration has to be on again after loading, or later edits could not be undone.
    EXPECT_TRUE(undo->isUndoRegistrationEnabled());
}

TEST_F(StoreTest, RemovedStoresTakeTheirObjectsAlong) {
    auto context = open();
    auto o = context->insertNewObjectForEntityForName("Shape");
    ASSERT_TRUE(context->save());
    auto coordinator = context->persistentStoreCoordinator();
    ASSERT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().at(0)));
    EXPECT_TRUE(fetch(*context, "Shape").empty());
    // The test still holds the object, but once its store is gone it belongs to no context.
    EXPECT_EQ(o->managedObjectContext(), nullptr);
    // With no store left there is nowhere to put a new object, so the insert returns null.
    EXPECT_EQ(context->insertNewObjectForEntityForName("Shape"), nullptr);
    // A null store is turned down with false.
    EXPECT_FALSE(coordinator->removePersistentStore(nullptr));
}
