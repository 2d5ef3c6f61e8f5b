#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace store {

class EntityMigrationPolicy;

// How one destination attribute is filled: with the source object's value under `sourceKey` (the attribute's own
// name when empty), or with `constantValue` when it is set. A migration policy may give a mapping a constant for
// one source object by filling a copy of its entity mapping.
struct AttributeMapping {
    std::string name;
    std::string sourceKey;
    std::optional<base::Value> constantValue;
};

// How one destination relationship is filled: with the destination objects made from the source object's related
// objects under `sourceKey` (the relationship's own name when empty).
struct RelationshipMapping {
    std::string name;
    std::string sourceKey;
};

// How the objects of one source entity become objects of the destination: by the policy's creation step, which
// by default makes one object of the destination entity and fills it through the attribute mappings, and then by
// its relationship step. Source objects are taken by their exact entity; sub-entities have mappings of their own.
struct EntityMapping {
    std::string name;
    std::string sourceEntityName;
    std::string destinationEntityName;
    std::vector<AttributeMapping> attributeMappings;
    std::vector<RelationshipMapping> relationshipMappings;
    // Makes the policy of this mapping; without one the default policy runs.
    std::function<std::unique_ptr<EntityMigrationPolicy>()> policy;

    // A copy in which the attribute mapping at `index` gives the constant; for a policy that computes a value
    // the mapping cannot. An index out of range gives an unchanged copy.
    EntityMapping withConstant(std::size_t index, base::Value value) const;
    // The index of the attribute mapping of that destination attribute, if there is one.
    std::optional<std::size_t> attributeMappingIndex(const std::string& name) const;
};

// The entity mappings that take a store of one model version to the next, identified by the two models' version
// identifiers.
struct MappingModel {
    std::string sourceVersion;
    std::string destinationVersion;
    std::vector<EntityMapping> entityMappings;
};

}  // namespace store
