/*
 * Keeps the list of open stores that share one model. Adding a store compares normalized paths
 * before the file is opened, so one path is listed once, and removing closes the store before it
 * leaves the list. Callers hold shared pointers to the same stores, so a store can outlive its
 * place in the list, but closed.
 */
#include "platform/persistence/PersistentStoreCoordinator.h"

#include <algorithm>
#include <filesystem>

#include "platform/persistence/ManagedObjectModel.h"

namespace store {

namespace {

// Makes different spellings of a path comparable, also when the file does not exist yet: with x a
// plain folder, "/a/x/../s.db" and "/a/s.db" both give "/a/s.db".
std::string normalized(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::path(path), ignored).lexically_normal().string();
}

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : _model(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() {
    // Dropping the list would not close a store that a caller still holds.
    for (const auto& store : _stores) store->close();
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::addPersistentStore(const std::string& path,
                                                                                const StoreOptions& options,
                                                                                std::string* error) {
    const std::string key = normalized(path);
    for (const auto& store : _stores) {
        if (normalized(store->path()) == key) {
            if (error) *error = "The store at " + path + " has been added already";
            return nullptr;
        }
    }
    auto store = PersistentStore::open(path, _model, options, error);
    if (store) _stores.push_back(store);
    return store;
}

bool PersistentStoreCoordinator::removePersistentStore(const std::shared_ptr<PersistentStore>& store,
                                                       std::string* error) {
    auto it = std::find(_stores.begin(), _stores.end(), store);
    if (!store || it == _stores.end()) {
        if (error) *error = "The store is not one of this coordinator's";
        return false;
    }
    // Must come before the erase: the argument may be a reference into persistentStores(), which
    // no longer names this store once its element is gone.
    store->close();
    _stores.erase(it);
    return true;
}

std::optional<base::Dictionary> PersistentStoreCoordinator::metadataForPersistentStoreAtPath(const std::string& path,
                                                                                             std::string* error) {
    return PersistentStore::readMetadata(path, error);
}

}  // namespace store
