/*
 * Lets a migration policy adjust a mapping for one source object: look up the attribute mapping by
 * name, then take a copy with a constant at that index, leaving the shared mapping untouched.
 */
#include "platform/persistence/EntityMapping.h"

#include "platform/persistence/EntityMigrationPolicy.h"

namespace store {

EntityMapping EntityMapping::withConstant(std::size_t index, base::Value value) const {
    EntityMapping copy = *this;
    if (index < copy.attributeMappings.size()) copy.attributeMappings[index].constantValue = std::move(value);
    return copy;
}

std::optional<std::size_t> EntityMapping::attributeMappingIndex(const std::string& name) const {
    for (std::size_t i = 0; i < attributeMappings.size(); ++i) {
        if (attributeMappings[i].name == name) return i;
    }
    return std::nullopt;
}

}  // namespace store
