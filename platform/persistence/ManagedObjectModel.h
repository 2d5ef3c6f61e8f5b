#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/FetchRequest.h"

namespace store {

// The description of what a store holds: entities with their attributes and relationships, named fetch templates,
// and a version identifier. A model is described in code, then finished, which checks it and links entities to
// their parents and relationships to their inverses; from then on it is read-only and shared by the coordinators,
// contexts and objects that use it.
class ManagedObjectModel {
public:
    explicit ManagedObjectModel(std::string versionIdentifier);
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    const std::string& versionIdentifier() const { return _versionIdentifier; }

    // Building. Names are letters, digits and underscores and start with a letter; they name tables and columns.
    EntityDescription& addEntity(std::string name, std::string parentName = {});
    void addFetchRequestTemplate(std::string name, FetchRequest request);

    // Checks the description and links it. Fails, and leaves the model unusable, when a name is malformed or
    // repeated (property names are compared without case within an entity tree, as the store's columns are), a
    // parent or destination is missing, parents form a loop, an inverse does not point back, a to-many side has no
    // to-one inverse, two entities of one tree give one attribute name different types, or a template names an
    // unknown entity.
    bool finish(std::string* error);
    bool isFinished() const { return _finished; }

    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return _entities; }
    const EntityDescription* entity(std::string_view name) const;

    // The request of the named template with its variables filled; nothing for an unknown template or a variable
    // without a value.
    std::optional<FetchRequest> fetchRequestFromTemplate(std::string_view name, const base::Dictionary& variables,
                                                         std::string* error = nullptr) const;

    // A digest of everything that shapes the store: entities, parents, attribute names and types, relationships.
    // Two models with the same digest read and write the same stores; the version identifier does not count.
    const std::string& layoutDigest() const { return _layoutDigest; }
    // Whether a store with this metadata was written with a model of the same layout.
    bool isConfigurationCompatibleWithStoreMetadata(const base::Dictionary& metadata) const;

private:
    bool link(std::string* error);
    void computeDigest();

    std::string _versionIdentifier;
    std::vector<std::unique_ptr<EntityDescription>> _entities;
    std::map<std::string, const EntityDescription*, std::less<>> _entitiesByName;
    std::map<std::string, FetchRequest, std::less<>> _templates;
    std::string _layoutDigest;
    bool _finished = false;
};

// Keys of a store's metadata dictionary.
inline constexpr const char* StoreMetadataVersionKey = "version";
inline constexpr const char* StoreMetadataLayoutKey = "layout";

}  // namespace store
