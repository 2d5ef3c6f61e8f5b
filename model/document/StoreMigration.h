#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/persistence/EntityMapping.h"

namespace store {
class ManagedObjectModel;
}

namespace skemo {

// The model versions a store may have been written with, oldest first, and the mapping models that take a store
// from one version to the next.
struct StoreModelVersions {
    std::vector<std::shared_ptr<const store::ManagedObjectModel>> models;
    std::vector<store::MappingModel> mappings;
};

// Brings the store at the path up to the final model one version at a time. Each step copies the store through
// its mapping into "data.<version>.smd" beside it and then renames the copy over the store, so that at every moment
// the path holds either the old store or the new one, never none; the store file keeps its permissions and times.
// A store already compatible with the final model is left alone. A store whose version is unknown is left to the
// store's own light upgrade, which refuses what it cannot read. Answers false when a step is missing or fails.
//
// `moveIntoPlace` puts a step's copy in place of the store (by default one rename); tests give one that fails.
using StoreMove = std::function<bool(const std::string& from, const std::string& to)>;
bool migrateStoreAtPath(const std::string& path, const StoreModelVersions& versions,
                        const store::ManagedObjectModel& finalModel, std::string* error = nullptr,
                        const StoreMove& moveIntoPlace = {});

}  // namespace skemo
