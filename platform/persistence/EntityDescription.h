#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/persistence/NameIndex.h"

namespace store {

class ManagedObject;
class ManagedObjectModel;

// The types an attribute can hold. In memory every value is a base::Value: the integers are Integer values, the
// float a Real (always a value that a 32-bit float can hold), the bool a Bool, the string a String, binary data
// Data. An archived value is any value the keyed archiver can write (property-list values, archivable objects and
// containers of them); the store keeps its keyed archive and reads it back accepting only the attribute's allowed
// classes. An archived object changed in place is not a change: write the value again to have it saved.
enum class AttributeType { Int32, UInt32, Float, Bool, String, Binary, Archived };

const char* attributeTypeName(AttributeType type);

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
    // For archived values: the classes that the archive of this attribute may hold, checked when it is read back.
    std::vector<std::string> allowedClasses;
};

// One side of a relationship. Every relationship names its inverse, and the two sides are kept in step: setting
// one side updates the other. A to-many side needs a to-one inverse; the to-one side is what the store keeps.
struct RelationshipDescription {
    std::string name;
    std::string destinationEntityName;
    std::string inverseName;
    bool toMany = false;
};

// An entity: a named kind of stored object, optionally under a parent entity whose attributes and relationships it
// inherits. Described in code while the model is built; after the model is finished it is read-only and knows its
// inherited properties, its sub-entities and the other ends of its relationships.
class EntityDescription {
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;

    const std::string& name() const { return _name; }
    const std::string& parentName() const { return _parentName; }

    // Building, before the model is finished.
    EntityDescription& addAttribute(std::string name, AttributeType type, std::vector<std::string> allowedClasses = {});
    EntityDescription& addRelationship(std::string name, std::string destinationEntityName, std::string inverseName,
                                       bool toMany);
    // Makes the objects of this entity; the entity's class is named like it. Without one, objects are plain
    // ManagedObjects.
    EntityDescription& setFactory(Factory factory);

    // The rest is valid once the model is finished.
    const EntityDescription* parent() const { return _parent; }
    const EntityDescription& root() const { return _root ? *_root : *this; }
    const std::vector<const EntityDescription*>& subentities() const { return _subentities; }
    bool isKindOfEntity(const EntityDescription& other) const;

    // Inherited properties first, in the order they were added.
    const std::vector<AttributeDescription>& attributes() const { return _attributes; }
    const std::vector<RelationshipDescription>& relationships() const { return _relationships; }
    std::optional<std::size_t> attributeIndex(std::string_view name) const;
    // Archived attributes keep their archives beside their values in a short list of their own: the place of
    // an attribute's there, or -1 for an attribute that is not archived.
    int archiveSlot(std::size_t attributeIndex) const { return _archiveSlots[attributeIndex]; }
    std::size_t archivedAttributeCount() const { return _archivedCount; }
    std::optional<std::size_t> relationshipIndex(std::string_view name) const;
    const EntityDescription* relationshipDestination(std::size_t index) const { return _destinations[index]; }
    // Where the inverse sits among the destination's relationships.
    std::size_t inverseIndex(std::size_t index) const { return _inverses[index]; }

    std::shared_ptr<ManagedObject> makeObject() const;

private:
    friend class ManagedObjectModel;

    std::string _name;
    std::string _parentName;
    Factory _factory;
    std::vector<AttributeDescription> _ownAttributes;
    std::vector<RelationshipDescription> _ownRelationships;

    const EntityDescription* _parent = nullptr;
    const EntityDescription* _root = nullptr;
    std::vector<const EntityDescription*> _subentities;
    std::vector<AttributeDescription> _attributes;
    std::vector<RelationshipDescription> _relationships;
    std::vector<const EntityDescription*> _destinations;
    std::vector<std::size_t> _inverses;
    std::vector<int> _archiveSlots;
    std::size_t _archivedCount = 0;
    NameIndex _attributeIndexes;
    NameIndex _relationshipIndexes;
};

}  // namespace store
