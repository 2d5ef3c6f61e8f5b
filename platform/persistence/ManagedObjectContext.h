#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/persistence/FetchRequest.h"

namespace base {
class UndoManager;
}

namespace store {

class EntityDescription;
class ManagedObject;
class PersistentStore;
class PersistentStoreCoordinator;

// A working set of objects over the stores of a coordinator: it inserts, fetches and deletes objects and saves
// their changes. Each stored row is one object in a context.
//
// Loading is eager: the first time the context needs an entity tree of a store it reads every row of that tree,
// and of the trees related to it, into objects, links their relationships and calls their awakeFromFetch. Fetches
// then filter and sort in memory; they see unsaved inserts and changes and leave out deleted objects.
//
// The context holds the undo manager that its objects register their undo actions with. It registers nothing
// itself: the objects know what a change means to the user, and recording rows as well would undo things twice.
// It keeps registration off while it loads.
//
// A context and its objects belong to the thread that made them.
class ManagedObjectContext : public base::Object {
public:
    ManagedObjectContext();
    ~ManagedObjectContext() override;
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    std::string className() const override { return "ManagedObjectContext"; }

    void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return _coordinator; }

    void setUndoManager(std::shared_ptr<base::UndoManager> undoManager) { _undoManager = std::move(undoManager); }
    const std::shared_ptr<base::UndoManager>& undoManager() const { return _undoManager; }

    // A new object of the named entity, to be stored in the coordinator's first store at the next save. Null for
    // an unknown entity, or when there is no store to put it in (each logged).
    std::shared_ptr<ManagedObject> insertNewObjectForEntityForName(std::string_view entityName);

    // The objects the request asks for; nothing, with the error, for an unknown entity or a store that cannot be
    // read.
    std::optional<std::vector<std::shared_ptr<ManagedObject>>> executeFetchRequest(const FetchRequest& request,
                                                                                   std::string* error = nullptr);

    // Marks the object for deletion at the next save and takes it out of its relationships. An object inserted
    // since the last save is simply dropped. Objects of other contexts are ignored.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    bool hasChanges() const;
    // Writes every insert, change and deletion, one transaction per store. On failure the stores keep what they
    // had, the objects keep their changes and the error says why.
    bool save(std::string* error = nullptr);

private:
    friend class ManagedObject;

    // The objects of one entity tree of one store, in store order (saved rows by row number, then new objects in
    // the order they were inserted).
    struct Table {
        std::shared_ptr<PersistentStore> store;
        const EntityDescription* root = nullptr;
        std::vector<std::shared_ptr<ManagedObject>> objects;
        std::unordered_map<std::int64_t, ManagedObject*> byRow;
    };

    std::vector<std::shared_ptr<PersistentStore>> currentStores();
    Table* table(const PersistentStore& store, const EntityDescription& root);
    bool load(const std::shared_ptr<PersistentStore>& store, const EntityDescription& root, std::string* error);
    void cutContainmentCycles(const std::vector<ManagedObject*>& loaded, const std::string& storePath);
    bool noteUpdated(ManagedObject* object);
    void forget(const std::vector<ManagedObject*>& objects);
    void detachAll();

    std::shared_ptr<PersistentStoreCoordinator> _coordinator;
    std::shared_ptr<base::UndoManager> _undoManager;
    std::vector<std::unique_ptr<Table>> _tables;
    std::vector<ManagedObject*> _inserted;
    std::unordered_set<ManagedObject*> _updated;
    std::vector<ManagedObject*> _deleted;
    bool _loading = false;
};

}  // namespace store
