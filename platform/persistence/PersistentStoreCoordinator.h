#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/persistence/PersistentStore.h"

namespace store {

class ManagedObjectModel;

// Joins a model to the store files that hold its objects. Contexts work through a coordinator; new objects go to
// its first store.
class PersistentStoreCoordinator : public base::Object {
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator() override;
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    std::string className() const override { return "PersistentStoreCoordinator"; }
    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return _model; }

    // Opens the SQLite store at the path, creating it when there is no file (its folder must exist). A file that is
    // not a store of this layout, or that was written with an incompatible model, is refused with the error and
    // left as it was; see PersistentStore.
    std::shared_ptr<PersistentStore> addPersistentStore(const std::string& path, const StoreOptions& options = {},
                                                        std::string* error = nullptr);
    // Closes the store and forgets it; contexts drop its objects. False when it is not one of ours.
    bool removePersistentStore(const std::shared_ptr<PersistentStore>& store, std::string* error = nullptr);
    const std::vector<std::shared_ptr<PersistentStore>>& persistentStores() const { return _stores; }

    // The metadata of the store file at the path; together with ManagedObjectModel's compatibility check it tells
    // whether a model can open the file as it is.
    static std::optional<base::Dictionary> metadataForPersistentStoreAtPath(const std::string& path,
                                                                            std::string* error = nullptr);

private:
    std::shared_ptr<const ManagedObjectModel> _model;
    std::vector<std::shared_ptr<PersistentStore>> _stores;
};

}  // namespace store
