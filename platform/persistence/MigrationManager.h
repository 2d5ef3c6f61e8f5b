#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/persistence/EntityMapping.h"

namespace store {

class ManagedObject;
class ManagedObjectContext;
class ManagedObjectModel;

// Copies a store of one model version into a new store file of the next through a mapping model. The source is
// opened as it is (it must match the source model); the destination file is new and is removed again when the
// migration fails, so a failure leaves the source untouched and nothing beside it.
class MigrationManager {
public:
    MigrationManager(std::shared_ptr<const ManagedObjectModel> sourceModel,
                     std::shared_ptr<const ManagedObjectModel> destinationModel);
    ~MigrationManager();
    MigrationManager(const MigrationManager&) = delete;
    MigrationManager& operator=(const MigrationManager&) = delete;

    // The mapping among `mappings` from the version of `source` to that of `destination`, or null.
    static const MappingModel* findMappingModel(std::span<const MappingModel> mappings,
                                                const ManagedObjectModel& source,
                                                const ManagedObjectModel& destination);

    // Fails when the destination file exists already, when the source is not a store of the source model, when the
    // mapping names entities or attributes the models lack, or when a policy or the final save fails.
    bool migrateStore(const std::string& sourcePath, const std::string& destinationPath, const MappingModel& mapping,
                      std::string* error = nullptr);

    const ManagedObjectModel& sourceModel() const { return *_sourceModel; }
    const ManagedObjectModel& destinationModel() const { return *_destinationModel; }
    // Valid while a migration runs (that is, inside the policies).
    ManagedObjectContext& sourceContext() { return *_sourceContext; }
    ManagedObjectContext& destinationContext() { return *_destinationContext; }

    void associateSourceInstance(ManagedObject& source, const std::shared_ptr<ManagedObject>& destination,
                                 const EntityMapping& mapping);
    // The destination objects made from the source object by the named mapping, or by any mapping.
    std::vector<std::shared_ptr<ManagedObject>> destinationInstancesForEntityMappingNamed(
        std::string_view mappingName, const ManagedObject& source) const;
    std::vector<std::shared_ptr<ManagedObject>> destinationInstancesForSourceInstance(
        const ManagedObject& source) const;
    // The source objects that the named mapping made the destination object from.
    std::vector<std::shared_ptr<ManagedObject>> sourceInstancesForEntityMappingNamed(
        std::string_view mappingName, const ManagedObject& destination) const;

    // From 0 to 1 over the objects of both steps; the handler hears every change.
    float migrationProgress() const { return _progress; }
    void setProgressHandler(std::function<void(float)> handler) { _progressHandler = std::move(handler); }

private:
    struct Association {
        std::string mappingName;
        std::shared_ptr<ManagedObject> source;
        std::shared_ptr<ManagedObject> destination;
    };

    bool checkMapping(const MappingModel& mapping, std::string* error) const;
    bool run(const std::string& sourcePath, const std::string& destinationPath, const MappingModel& mapping,
             std::string* error);
    void advance(std::size_t done, std::size_t total);

    std::shared_ptr<const ManagedObjectModel> _sourceModel;
    std::shared_ptr<const ManagedObjectModel> _destinationModel;
    std::shared_ptr<ManagedObjectContext> _sourceContext;
    std::shared_ptr<ManagedObjectContext> _destinationContext;
    std::vector<Association> _associations;
    std::unordered_multimap<const ManagedObject*, std::size_t> _bySource;
    std::unordered_multimap<const ManagedObject*, std::size_t> _byDestination;
    std::function<void(float)> _progressHandler;
    float _progress = 0.0f;
};

}  // namespace store
