/*
 * Migrates small stores from one model to another and checks both files afterwards. A store is
 * written with the old model, then a MigrationManager copies it to a second path, guided by a
 * mapping model and by a policy that changes, drops or rejects objects according to their kind.
 * The result is read back by opening the destination with the new model. Failing runs must leave
 * the source bytes as they were and no destination behind, or an existing destination unchanged.
 */
#include <gtest/gtest.h>

#include "platform/persistence/EntityMigrationPolicy.h"
#include "platform/persistence/MigrationManager.h"
#include "tests/persistence/StoreFixture.h"

using base::Value;
using store::AttributeType;
using storetest::StoreTest;

namespace {

// Builds a new model on each call, so the store and the manager are given equal models rather than
// the same object. They have to match by content.
std::shared_ptr<const store::ManagedObjectModel> oldModel() {
    auto model = std::make_shared<store::ManagedObjectModel>("1");
    model->addEntity("Old")
        .addAttribute("caption", AttributeType::String)
        .addAttribute("kind", AttributeType::UInt32)
        .addAttribute("size", AttributeType::Float)
        .addAttribute("blob", AttributeType::Binary)
        .addRelationship("folder", "Folder", "members", false);
    model->addEntity("Folder").addRelationship("members", "Old", "folder", true);
    EXPECT_TRUE(model->finish(nullptr));
    return model;
}

// Holds the same data as the old model under other names, with the same attribute types, so values
// can be copied across without conversion.
std::shared_ptr<const store::ManagedObjectModel> newModel() {
    auto model = std::make_shared<store::ManagedObjectModel>("2");
    model->addEntity("Item")
        .addAttribute("innerText", AttributeType::String)
        .addAttribute("shapeType", AttributeType::UInt32)
        .addAttribute("scale", AttributeType::Float)
        .addAttribute("pointsData", AttributeType::Binary)
        .addRelationship("box", "Box", "items", false);
    model->addEntity("Box").addRelationship("items", "Item", "box", true);
    EXPECT_TRUE(model->finish(nullptr));
    return model;
}

// Drops items of kind 7, gives kind 1 a computed constant, and leaves the rest to the mapping.
class OldToItem : public store::EntityMigrationPolicy {
public:
    // Runs for one source object at a time and leaves the actual copying to the base class. Kind 1
    // goes there with an altered mapping, kinds 7 and 99 are dealt with after the copy, and other
    // kinds pass straight through.
    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override {
        const auto kind = source.valueForKey("kind").integerValue();
        if (kind == 1) {
            // The index is dereferenced unchecked, so a mapping used with this policy must include
            // pointsData. withConstant() yields a mapping for this call alone; the shared one
            // keeps blob as the origin for later objects.
            auto index = mapping.attributeMappingIndex("pointsData");
            return EntityMigrationPolicy::createDestinationInstancesForSourceInstance(
                source, mapping.withConstant(*index, base::Data{42}), manager, error);
        }
        // The base class has to run first, because the kind 7 branch looks up the instance that it
        // made.
        if (!EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error))
            return false;
        if (kind == 7) {
            // The lookup goes by mapping name and source object, so it finds what was made from
            // this source and not the copies of others.
            for (const auto& made : manager.destinationInstancesForEntityMappingNamed(mapping.name, source))
                manager.destinationContext().deleteObject(made);
        }
        // By now the instance for kind 99 has been made, so this failure comes in the middle of
        // the work and the manager has to clean up.
        if (kind == 99 && error) *error = "kind 99 cannot be migrated";
        return kind != 99;
    }
};

// Pairs give the destination name first and the source name second, as in innerText from caption.
// Items come before boxes although each item refers to a box, so links must come out right
// whichever entity is copied first.
store::MappingModel mapping() {
    store::EntityMapping items{
        "OldToItem",
        "Old",
        "Item",
        {{"innerText", "caption", {}}, {"shapeType", "kind", {}}, {"scale", "size", {}}, {"pointsData", "blob", {}}},
        {{"box", "folder"}},
        [] { return std::make_unique<OldToItem>(); }};
    // Folders have no attributes and need no policy of their own. Their members are not mapped
    // here; the tests expect the box's items to follow from the box side.
    store::EntityMapping boxes{"FolderToBox", "Folder", "Box", {}, {}, {}};
    return {"1", "2", {items, boxes}};
}

}  // namespace

class MigrationTest : public StoreTest {
protected:
    // A store of the old model: a folder with three members of the given kinds.
    void makeOldStore(std::vector<unsigned> kinds) {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would carry on
        // without a complete store.
        auto context = open(oldModel());
        ASSERT_TRUE(context);
        auto folder = context->insertNewObjectForEntityForName("Folder");
        for (unsigned kind : kinds) {
            auto o = context->insertNewObjectForEntityForName("Old");
            o->setValueForKey("caption " + std::to_string(kind), "caption");
            o->setValueForKey(kind, "kind");
            o->setValueForKey(0.5, "size");
            // The blob is one byte equal to the kind, which lets a test tell a copied value from
            // the policy's constant: kind 2 gives {2}, kind 1 would give {1} but becomes {42}.
            o->setValueForKey(base::Data{static_cast<std::uint8_t>(kind)}, "blob");
            o->setValueForKey(folder, "folder");
        }
        ASSERT_TRUE(context->save());
    }
    std::string destination() const { return _folder + "/data.2.smd"; }
};

TEST_F(MigrationTest, StoresAreCopiedThroughMappingsAndPolicies) {
    makeOldStore({1, 7, 2});
    // Taken before the migration so that the source can be compared byte for byte afterwards.
    const std::string before = storetest::fileContents(path);
    store::MigrationManager manager(oldModel(), newModel());
    std::vector<float> progress;
    manager.setProgressHandler([&](float p) { progress.push_back(p); });
    std::string error;
    ASSERT_TRUE(manager.migrateStore(path, destination(), mapping(), &error)) << error;

    EXPECT_EQ(storetest::fileContents(path), before);
    ASSERT_FALSE(progress.empty());
    // Equal neighbours pass this check, so progress may repeat a value but never go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    auto metadata = store::PersistentStoreCoordinator::metadataForPersistentStoreAtPath(destination());
    ASSERT_TRUE(metadata);
    EXPECT_TRUE(newModel()->isConfigurationCompatibleWithStoreMetadata(*metadata));

    const std::string old = path;
    // The fixture's open() works on path, so path points to the destination while the result is
    // read and is put back at the end.
    path = destination();
    // With upgrading off, the store opens only if the migration already gave it the new model's
    // layout.
    auto context = open(newModel(), {.upgradeAutomatically = false});
    ASSERT_TRUE(context);
    auto items = fetch(*context, "Item");
    ASSERT_EQ(items.size(), 2u);  // kind 7 was dropped
    EXPECT_EQ(items[0]->valueForKey("innerText"), Value("caption 1"));
    EXPECT_EQ(items[0]->valueForKey("scale"), Value(0.5f));
    // The policy's constant holds for its own object only; the next one gets the mapped value.
    EXPECT_EQ(items[0]->valueForKey("pointsData"), Value(base::Data{42}));
    EXPECT_EQ(items[1]->valueForKey("pointsData"), Value(base::Data{2}));
    auto boxes = fetch(*context, "Box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->relatedObjects("items").size(), 2u);
    EXPECT_EQ(items[1]->relatedObject("box"), boxes[0]);
    path = old;
}

TEST_F(MigrationTest, AFailedMigrationLeavesTheSourceAndNoNewFile) {
    // Kind 99 comes after a kind that migrates normally, so there can be finished work to discard.
    makeOldStore({1, 99});
    const std::string before = storetest::fileContents(path);
    std::string error;
    EXPECT_FALSE(store::MigrationManager(oldModel(), newModel()).migrateStore(path, destination(), mapping(), &error));
    // The policy's own message must reach the caller unaltered.
    EXPECT_EQ(error, "kind 99 cannot be migrated");
    EXPECT_FALSE(std::filesystem::exists(destination()));
    EXPECT_FALSE(std::filesystem::exists(destination() + "-journal"));
    EXPECT_EQ(storetest::fileContents(path), before);

    // A mapping that the models do not have, a source of another model and an existing destination are refused
    // before anything is made.
    store::MappingModel wrong = mapping();
    // The new model's Item has no attribute called nothing, so this mapping cannot be carried out.
    wrong.entityMappings[0].attributeMappings.push_back({"nothing", "caption", {}});
    EXPECT_FALSE(store::MigrationManager(oldModel(), newModel()).migrateStore(path, destination(), wrong, &error));
    // The file was written with the old model, but this manager is told that its source has the
    // new one.
    EXPECT_FALSE(store::MigrationManager(newModel(), newModel()).migrateStore(path, destination(), {}, &error));
    EXPECT_FALSE(std::filesystem::exists(destination()));
    // Here the destination is a copy of the source, which makes one saved string enough to check
    // that neither file was touched.
    std::filesystem::copy_file(path, destination());
    EXPECT_FALSE(store::MigrationManager(oldModel(), newModel()).migrateStore(path, destination(), mapping(), &error));
    EXPECT_EQ(storetest::fileContents(destination()), before);
    EXPECT_EQ(storetest::fileContents(path), before);
}

TEST(MigrationManagerTest, MappingsAreFoundByTheModelsVersions) {
    const store::MappingModel mappings[] = {{"0", "1", {}}, mapping()};
    // Compares addresses: the result points into the caller's array, so the array must outlive it.
    // Versions 1 to 2 match the second entry, while 2 to 1 matches neither, as direction counts.
    EXPECT_EQ(store::MigrationManager::findMappingModel(mappings, *oldModel(), *newModel()), &mappings[1]);
    EXPECT_EQ(store::MigrationManager::findMappingModel(mappings, *newModel(), *oldModel()), nullptr);
}
