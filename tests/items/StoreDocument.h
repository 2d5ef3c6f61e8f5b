#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/ItemDocument.h"
#include "model/ZNShapeModelObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "tests/support/ItemsFixture.h"
#include "tests/support/TemporaryFolder.h"

// The item entities alone, as a store model.
inline std::shared_ptr<const store::ManagedObjectModel> itemModel() {
    // Built on the first call and then shared by all documents, so addEntities and finish run once
    // per process. It is handed out as const because several coordinators use it at the same time.
    static const auto model = [] {
        auto built = std::make_shared<store::ManagedObjectModel>("test");
        skemo::ZNShapeModelObject::addEntities(*built);
        std::string error;
        EXPECT_TRUE(built->finish(&error)) << error;
        return std::shared_ptr<const store::ManagedObjectModel>(built);
    }();
    return model;
}

// A document over a store file: the items are the store's objects.
class StoreDocument : public skemo::ItemDocument {
public:
    // The store is added before the coordinator goes to the context, which can then fetch and save
    // at once. The body uses _undo because the parameter has already been moved from.
    StoreDocument(const std::string& path, std::shared_ptr<base::UndoManager> undo) : _undo(std::move(undo)) {
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(itemModel());
        EXPECT_TRUE(coordinator->addPersistentStore(path));
        context->setPersistentStoreCoordinator(coordinator);
        context->setUndoManager(_undo);
    }
    std::shared_ptr<base::UndoManager> undoManager() const override { return _undo; }
    // Returns null when the inserted object is not an item, since the cast fails.
    skemo::ZNShapeModelObjectPtr createModelObjectOfType(std::string_view className) override {
        return std::dynamic_pointer_cast<skemo::ZNShapeModelObject>(
            context->insertNewObjectForEntityForName(className));
    }
    void deleteItems(const std::vector<skemo::ZNShapeModelObjectPtr>& items) override {
        for (const auto& item : items) item->setDeleted(true);
    }
    // Nothing is saved behind a test's back; changes reach the file through commit() alone.
    bool autoCommit() const override { return false; }
    bool commit() override { return context->save(); }

    // A failed fetch gives an empty list, just like an empty store, so tests check the size or the
    // items they expect. The request sets no sort order, so callers should not rely on one.
    std::vector<skemo::ZNShapeModelObjectPtr> fetchAll() {
        std::vector<skemo::ZNShapeModelObjectPtr> items;
        store::FetchRequest request;
        request.entityName = skemo::ZNShapeModelObject::entityName;
        for (const auto& object :
             context->executeFetchRequest(request).value_or(std::vector<std::shared_ptr<store::ManagedObject>>{})) {
            if (auto item = std::dynamic_pointer_cast<skemo::ZNShapeModelObject>(object)) items.push_back(item);
        }
        return items;
    }

    std::shared_ptr<store::ManagedObjectContext> context = std::make_shared<store::ManagedObjectContext>();

private:
    std::shared_ptr<base::UndoManager> _undo;
};

// Items made in a document over a store file of a temporary folder; open() opens (or reopens) it.
class ItemStoreTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        _path = _folder / "data.smd";
    }

    // Each call makes a new context over the same file, so uncommitted changes of an earlier
    // document do not show in it. All of them share the undo manager of the fixture's own
    // document.
    std::shared_ptr<StoreDocument> open() {
        auto opened = std::make_shared<StoreDocument>(_path, document->undoManager());
        skemo::ItemDocument::setCurrent(opened);
        return opened;
    }

    TemporaryFolder _folder;
    std::string _path;
};
