/*
 * Checks that a store is brought from an older model to the current one step by step, and that a
 * failure leaves the old store usable. The fixture builds three models and the two mappings
 * between neighbours, writes a store with one note under a chosen version, and reads it back under
 * another. Between these, a test calls migrateStoreAtPath and compares content, dates, inode or
 * bytes. Counting the files in the folder shows whether a temporary store was left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "model/document/StoreMigration.h"
#include "platform/foundation/Files.h"
#include "platform/persistence/EntityMigrationPolicy.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "tests/support/DocumentsFolder.h"

namespace fs = std::filesystem;
using store::AttributeType;

namespace {

// Three versions of a one-entity model: each adds an attribute.
std::shared_ptr<const store::ManagedObjectModel> noteModel(int version) {
    // The name carries the version, and step() builds the same names for its two ends. The two
    // must agree for a mapping to be matched with its models.
    auto model = std::make_shared<store::ManagedObjectModel>("Notes" + std::to_string(version));
    auto& note = model->addEntity("Note").addAttribute("text", AttributeType::String);
    if (version >= 2) note.addAttribute("size", AttributeType::Int32);
    if (version >= 3) note.addAttribute("tag", AttributeType::String);
    std::string error;
    // A fatal assertion cannot be used in a function that returns a value, so a failure is
    // recorded and the model is returned anyway.
    EXPECT_TRUE(model->finish(&error)) << error;
    return model;
}

// Leads from one version to the next, so step(1, ...) joins Notes1 to Notes2. The last member of
// the entity mapping is the policy, left empty here and filled in by the test that makes a step
// fail.
store::MappingModel step(int from, const std::vector<store::AttributeMapping>& attributes) {
    store::EntityMapping mapping{"NoteToNote", "Note", "Note", attributes, {}, nullptr};
    return store::MappingModel{"Notes" + std::to_string(from), "Notes" + std::to_string(from + 1), {mapping}};
}

class StoreMigrationTest : public DocumentsFolder {
protected:
    void SetUp() override {
        DocumentsFolder::SetUp();
        for (int v = 1; v <= 3; ++v) versions.models.push_back(noteModel(v));
        // An attribute with neither source nor value keeps its own content, as text does here. The
        // new size has no counterpart in version 1 and gets the constant 5.
        versions.mappings.push_back(step(1, {{"text", "", std::nullopt}, {"size", "", base::Value(5)}}));
        // In this step the new tag is filled from the source's text, so a note saying hello ends
        // with the tag hello.
        versions.mappings.push_back(
            step(2, {{"text", "", std::nullopt}, {"size", "", std::nullopt}, {"tag", "text", std::nullopt}}));
        storePath = path("data.smd");
    }

    // The version counts from 1 and the models from 0, hence the subtraction. The context and
    // coordinator are local, so the fixture holds no store open when the migration starts.
    void writeStore(int version) {
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(versions.models[version - 1]);
        ASSERT_TRUE(coordinator->addPersistentStore(storePath));
        store::ManagedObjectContext context;
        context.setPersistentStoreCoordinator(coordinator);
        context.insertNewObjectForEntityForName("Note")->setValueForKey("hello", "text");
        ASSERT_TRUE(context.save());
    }

    // Opens the store with exactly the given model and no migration. A failed fetch gives an empty
    // list, which the callers' size checks then catch.
    std::vector<std::shared_ptr<store::ManagedObject>> notes(int version) {
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(versions.models[version - 1]);
        EXPECT_TRUE(coordinator->addPersistentStore(storePath));
        auto context = std::make_shared<store::ManagedObjectContext>();
        context->setPersistentStoreCoordinator(coordinator);
        // The returned objects belong to this context, so the fixture holds on to it while the
        // test reads them.
        keep.push_back(context);
        store::FetchRequest request;
        request.entityName = "Note";
        return context->executeFetchRequest(request).value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }

    // Counts every entry in the test's folder; the store alone gives 1.
    std::size_t filesBeside() const {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root())) ++count;
        return count;
    }

    skemo::StoreModelVersions versions;
    std::string storePath;
    std::vector<std::shared_ptr<store::ManagedObjectContext>> keep;
};

}  // namespace

TEST_F(StoreMigrationTest, AStoreTwoVersionsOldTakesTwoStepsAndKeepsItsDates) {
    writeStore(1);
    // An old, fixed time for access and modification, so that a date set by the migration itself
    // would be noticed.
    const struct utimbuf past { 1000000000, 1000000000 };
    ASSERT_EQ(::utime(storePath.c_str(), &past), 0);

    std::string error;
    ASSERT_TRUE(skemo::migrateStoreAtPath(storePath, versions, *versions.models[2], &error)) << error;
    struct stat after;
    ASSERT_EQ(::stat(storePath.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(filesBeside(), 1u);  // no temporary store left

    auto migrated = notes(3);
    ASSERT_EQ(migrated.size(), 1u);
    EXPECT_EQ(migrated[0]->valueForKey("text"), base::Value("hello"));
    // The 5 was supplied by the first step and carried through the second, so this value proves
    // that both ran in order.
    EXPECT_EQ(migrated[0]->valueForKey("size"), base::Value(5));
    EXPECT_EQ(migrated[0]->valueForKey("tag"), base::Value("hello"));
}

TEST_F(StoreMigrationTest, ACurrentStoreIsNotCopied) {
    writeStore(3);
    struct stat before;
    ASSERT_EQ(::stat(storePath.c_str(), &before), 0);
    ASSERT_TRUE(skemo::migrateStoreAtPath(storePath, versions, *versions.models[2]));
    struct stat after;
    ASSERT_EQ(::stat(storePath.c_str(), &after), 0);
    // A migration that replaced the file with a new one would change the inode, even if the
    // content were equal.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(filesBeside(), 1u);
}

TEST_F(StoreMigrationTest, AFailedStepLeavesTheOldStoreReadable) {
    struct Refuse : store::EntityMigrationPolicy {
        bool createDestinationInstancesForSourceInstance(store::ManagedObject&, const store::EntityMapping&,
                                                         store::MigrationManager&, std::string* error) override {
            *error = "refused";
            return false;
        }
    };
    // The policy is a factory, called to make a fresh object. Set on the first mapping, it fails
    // the step from 1 to 2.
    versions.mappings[0].entityMappings[0].policy = [] { return std::make_unique<Refuse>(); };
    writeStore(1);
    const auto bytes = base::Files::readFile(storePath, 1 << 24);

    EXPECT_FALSE(skemo::migrateStoreAtPath(storePath, versions, *versions.models[2]));
    EXPECT_EQ(base::Files::readFile(storePath, 1 << 24), bytes);
    EXPECT_EQ(filesBeside(), 1u);
    // The store must also still open under its own version 1 model, with its note in place.
    EXPECT_EQ(notes(1).size(), 1u);
}

TEST_F(StoreMigrationTest, AMissingStepFails) {
    // The second mapping is the one from 2 to 3, and the store below starts at 2, so no first step
    // can be found.
    versions.mappings.erase(versions.mappings.begin() + 1);  // no way from 2 to 3
    writeStore(2);
    EXPECT_FALSE(skemo::migrateStoreAtPath(storePath, versions, *versions.models[2]));
    EXPECT_EQ(notes(2).size(), 1u);
}
