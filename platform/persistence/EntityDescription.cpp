/*
 * Collects an entity's own attributes and relationships while a model is being described, and
 * answers lookups afterwards. The add calls touch just the own lists, while the lookups use the
 * name indexes and the kind test follows the parent links, so their answers count once the model
 * is finished.
 */
#include "platform/persistence/EntityDescription.h"

#include "platform/persistence/ManagedObject.h"

namespace store {

const char* attributeTypeName(AttributeType type) {
    switch (type) {
        case AttributeType::Int32:
            return "int32";
        case AttributeType::UInt32:
            return "uint32";
        case AttributeType::Float:
            return "float";
        case AttributeType::Bool:
            return "bool";
        case AttributeType::String:
            return "string";
        case AttributeType::Binary:
            return "binary";
        case AttributeType::Archived:
            return "archived";
    }
    return "unknown";
}

EntityDescription& EntityDescription::addAttribute(std::string name, AttributeType type,
                                                   std::vector<std::string> allowedClasses) {
    _ownAttributes.push_back({std::move(name), type, std::move(allowedClasses)});
    return *this;
}

EntityDescription& EntityDescription::addRelationship(std::string name, std::string destinationEntityName,
                                                      std::string inverseName, bool toMany) {
    _ownRelationships.push_back({std::move(name), std::move(destinationEntityName), std::move(inverseName), toMany});
    return *this;
}

EntityDescription& EntityDescription::setFactory(Factory factory) {
    _factory = std::move(factory);
    return *this;
}

// Climbs from this entity towards the root, so an entity is a kind of itself and of each ancestor,
// but not of its sub-entities. Entities are compared by address: one with the same name in another
// model does not match.
bool EntityDescription::isKindOfEntity(const EntityDescription& other) const {
    for (const EntityDescription* e = this; e; e = e->_parent) {
        if (e == &other) return true;
    }
    return false;
}

std::optional<std::size_t> EntityDescription::attributeIndex(std::string_view name) const {
    return _attributeIndexes.find(name);
}

std::optional<std::size_t> EntityDescription::relationshipIndex(std::string_view name) const {
    return _relationshipIndexes.find(name);
}

std::shared_ptr<ManagedObject> EntityDescription::makeObject() const {
    if (_factory) {
        // A factory that returns null falls back to a plain object, so callers get an object
        // either way.
        if (auto object = _factory()) return object;
    }
    return std::make_shared<ManagedObject>();
}

}  // namespace store
