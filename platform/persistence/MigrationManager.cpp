/*
 * Migrates a store in two steps over a pair of contexts, one reading the source and one filling
 * the new file. For each entity mapping a policy first makes destination objects and then, when
 * all mappings have made theirs, connects them. The associations recorded along the way are the
 * shared state: they tell the second step what to visit and let policies find the counterpart of
 * an object. Nothing is saved until both steps have succeeded, and migrateStore drops the contexts
 * and associations whatever the outcome.
 */
#include "platform/persistence/MigrationManager.h"

#include <filesystem>

#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/EntityMigrationPolicy.h"
#include "platform/persistence/Failure.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"

namespace store {

namespace {

// Null, with the error set by the coordinator, when the store cannot be added. The context keeps
// the coordinator alive after this function returns.
std::shared_ptr<ManagedObjectContext> openContext(std::shared_ptr<const ManagedObjectModel> model,
                                                  const std::string& path, bool create, std::string* error) {
    auto coordinator = std::make_shared<PersistentStoreCoordinator>(std::move(model));
    StoreOptions options;
    // The source is read exactly as it is; only the new file is written.
    options.upgradeAutomatically = create;
    if (!coordinator->addPersistentStore(path, options, error)) return nullptr;
    auto context = std::make_shared<ManagedObjectContext>();
    context->setPersistentStoreCoordinator(std::move(coordinator));
    return context;
}

}  // namespace

MigrationManager::MigrationManager(std::shared_ptr<const ManagedObjectModel> sourceModel,
                                   std::shared_ptr<const ManagedObjectModel> destinationModel)
    : _sourceModel(std::move(sourceModel)), _destinationModel(std::move(destinationModel)) {}

MigrationManager::~MigrationManager() = default;

// The first match wins and versions must be equal as strings. Mappings are not chained: with "1"
// to "2" and "2" to "3" in the list, a request for "1" to "3" gives null. The result points into
// the caller's span.
const MappingModel* MigrationManager::findMappingModel(std::span<const MappingModel> mappings,
                                                       const ManagedObjectModel& source,
                                                       const ManagedObjectModel& destination) {
    for (const MappingModel& mapping : mappings) {
        if (mapping.sourceVersion == source.versionIdentifier() &&
            mapping.destinationVersion == destination.versionIdentifier())
            return &mapping;
    }
    return nullptr;
}

bool MigrationManager::checkMapping(const MappingModel& mapping, std::string* error) const {
    for (const EntityMapping& e : mapping.entityMappings) {
        if (!_sourceModel->entity(e.sourceEntityName))
            return fail(error, "The mapping " + e.name + " reads the unknown entity " + e.sourceEntityName);
        const EntityDescription* destination = _destinationModel->entity(e.destinationEntityName);
        if (!destination)
            return fail(error, "The mapping " + e.name + " makes the unknown entity " + e.destinationEntityName);
        for (const AttributeMapping& a : e.attributeMappings) {
            if (!destination->attributeIndex(a.name))
                return fail(error, "The mapping " + e.name + " fills the unknown attribute " + a.name);
        }
        for (const RelationshipMapping& r : e.relationshipMappings) {
            if (!destination->relationshipIndex(r.name))
                return fail(error, "The mapping " + e.name + " fills the unknown relationship " + r.name);
        }
    }
    return true;
}

bool MigrationManager::migrateStore(const std::string& sourcePath, const std::string& destinationPath,
                                    const MappingModel& mapping, std::string* error) {
    std::error_code ignored;
    // symlink_status does not follow links, so even a dangling link counts as an existing file.
    // This check is what allows the cleanup below to remove whatever is at the destination path.
    if (std::filesystem::symlink_status(destinationPath, ignored).type() != std::filesystem::file_type::not_found)
        return fail(error, "The migration would replace the file at " + destinationPath);
    // Names are checked before either store is opened, so a wrong mapping creates no file.
    if (!checkMapping(mapping, error)) return false;

    _progress = 0.0f;
    const bool ok = run(sourcePath, destinationPath, mapping, error);
    // The contexts close their files before a failed migration's new file is removed.
    _associations.clear();
    // Both indexes hold positions in _associations under raw object addresses, so they must be
    // emptied along with it.
    _bySource.clear();
    _byDestination.clear();
    _sourceContext.reset();
    _destinationContext.reset();
    if (!ok) {
        std::filesystem::remove(destinationPath, ignored);
        std::filesystem::remove(destinationPath + "-journal", ignored);
    }
    return ok;
}

bool MigrationManager::run(const std::string& sourcePath, const std::string& destinationPath,
                           const MappingModel& mapping, std::string* error) {
    _sourceContext = openContext(_sourceModel, sourcePath, false, error);
    if (!_sourceContext) return false;
    _destinationContext = openContext(_destinationModel, destinationPath, true, error);
    if (!_destinationContext) return false;

    std::vector<std::vector<std::shared_ptr<ManagedObject>>> sources;
    std::vector<std::unique_ptr<EntityMigrationPolicy>> policies;
    std::size_t total = 0;
    for (const EntityMapping& e : mapping.entityMappings) {
        auto objects = _sourceContext->executeFetchRequest({e.sourceEntityName, std::nullopt, {}, false}, error);
        if (!objects) return false;
        total += objects->size();
        sources.push_back(std::move(*objects));
        // One policy instance per mapping serves both steps and can carry state from the first to
        // the second. A mapping without a policy, or whose factory returns null, gets the default
        // one.
        policies.push_back(e.policy ? e.policy() : nullptr);
        if (!policies.back()) policies.back() = std::make_unique<EntityMigrationPolicy>();
    }
    // Each source object counts once per step. Mappings with 3 and 5 objects give a total of 16:
    // creation ends at 8/16, and the second step goes on to 11/16 and 16/16.
    total *= 2;

    std::size_t done = 0;
    // All objects are made before any are connected, since a relationship may lead to an object
    // that a later mapping makes.
    for (std::size_t m = 0; m < mapping.entityMappings.size(); ++m) {
        for (const auto& source : sources[m]) {
            if (!policies[m]->createDestinationInstancesForSourceInstance(*source, mapping.entityMappings[m], *this,
                                                                          error))
                return false;
            advance(++done, total);
        }
    }
    for (std::size_t m = 0; m < mapping.entityMappings.size(); ++m) {
        const EntityMapping& e = mapping.entityMappings[m];
        // The destinations are copied out first because a policy may add associations while it
        // runs, which can reallocate the vector being walked.
        std::vector<std::shared_ptr<ManagedObject>> made;
        for (const Association& a : _associations) {
            if (a.mappingName == e.name) made.push_back(a.destination);
        }
        for (const auto& destination : made) {
            // A policy may have deleted what it made.
            if (destination->isDeleted() || !destination->managedObjectContext()) continue;
            if (!policies[m]->createRelationshipsForDestinationInstance(*destination, e, *this, error)) return false;
        }
        // Progress counts sources rather than destinations, so it still ends at the total when a
        // policy makes none or several per source.
        done += sources[m].size();
        advance(done, total);
    }
    std::string message;
    if (!_destinationContext->save(&message)) return fail(error, message);
    advance(total, total);
    return true;
}

void MigrationManager::advance(std::size_t done, std::size_t total) {
    // Without any source objects the progress is 1 at once, which also avoids dividing by zero.
    _progress = total ? static_cast<float>(static_cast<double>(done) / static_cast<double>(total)) : 1.0f;
    if (_progressHandler) _progressHandler(_progress);
}

// The source must already be owned by a shared pointer, or shared_from_this throws. Keeping both
// objects alive also keeps their addresses unique as index keys. The indexes store positions,
// which survive the growth of the vector; the third association is found under 2.
void MigrationManager::associateSourceInstance(ManagedObject& source, const std::shared_ptr<ManagedObject>& destination,
                                               const EntityMapping& mapping) {
    auto sourcePointer = std::static_pointer_cast<ManagedObject>(source.shared_from_this());
    _associations.push_back({mapping.name, sourcePointer, destination});
    _bySource.emplace(&source, _associations.size() - 1);
    _byDestination.emplace(destination.get(), _associations.size() - 1);
}

// During the first step the answer covers just the objects associated so far; from the second step
// on, those of all mappings can be found.
std::vector<std::shared_ptr<ManagedObject>> MigrationManager::destinationInstancesForEntityMappingNamed(
    std::string_view mappingName, const ManagedObject& source) const {
    std::vector<std::shared_ptr<ManagedObject>> result;
    auto [first, last] = _bySource.equal_range(&source);
    for (auto it = first; it != last; ++it) {
        const Association& a = _associations[it->second];
        if (a.mappingName == mappingName && !a.destination->isDeleted()) result.push_back(a.destination);
    }
    return result;
}

std::vector<std::shared_ptr<ManagedObject>> MigrationManager::destinationInstancesForSourceInstance(
    const ManagedObject& source) const {
    std::vector<std::shared_ptr<ManagedObject>> result;
    auto [first, last] = _bySource.equal_range(&source);
    for (auto it = first; it != last; ++it) {
        const Association& a = _associations[it->second];
        if (!a.destination->isDeleted() && a.destination->managedObjectContext()) result.push_back(a.destination);
    }
    return result;
}

// Several sources come back when a policy merged them into one destination and associated each of
// them with it.
std::vector<std::shared_ptr<ManagedObject>> MigrationManager::sourceInstancesForEntityMappingNamed(
    std::string_view mappingName, const ManagedObject& destination) const {
    std::vector<std::shared_ptr<ManagedObject>> result;
    auto [first, last] = _byDestination.equal_range(&destination);
    for (auto it = first; it != last; ++it) {
        const Association& a = _associations[it->second];
        if (a.mappingName == mappingName) result.push_back(a.source);
    }
    return result;
}

}  // namespace store
