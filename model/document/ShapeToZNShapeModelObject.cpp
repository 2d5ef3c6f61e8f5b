/*
 * Turns one old "Shape" object into one object of the mapping's destination entity. The kind is
 * checked first, then each mapped attribute is written as a primitive value and read back, and
 * last the scale is checked and the pair is registered with the migration manager. Derived
 * policies change the mapping they pass in and leave the creation to this code.
 */
#include "model/document/ShapeToZNShapeModelObject.h"

#include <algorithm>

#include "model/ItemKeys.h"
#include "model/document/MigrationValues.h"
#include "platform/persistence/EntityMapping.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/MigrationManager.h"

namespace skemo {

ShapeToZNShapeModelObject::ShapeToZNShapeModelObject(std::vector<std::uint32_t> shapeTypes)
    : _shapeTypes(std::move(shapeTypes)) {}

bool ShapeToZNShapeModelObject::takes(const store::ManagedObject& source) const {
    if (_shapeTypes.empty()) return true;
    // A missing type becomes -1, which no entry of the list can equal, since the unsigned entries
    // are widened to 64 bits before the comparison.
    const std::int64_t type = source.valueForKey("shapeType").asInteger().value_or(-1);
    return std::any_of(_shapeTypes.begin(), _shapeTypes.end(),
                       [type](std::uint32_t taken) { return static_cast<std::int64_t>(taken) == type; });
}

bool ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                            const store::EntityMapping& mapping,
                                                                            store::MigrationManager& manager,
                                                                            std::string* error) {
    // An object of another kind counts as success; answering false would report a failure to the
    // manager.
    if (!takes(source)) return true;
    auto item = manager.destinationContext().insertNewObjectForEntityForName(mapping.destinationEntityName);
    if (!item) {
        if (error) *error = "cannot make an object of the entity " + mapping.destinationEntityName;
        return false;
    }
    for (const store::AttributeMapping& attribute : mapping.attributeMappings) {
        // An attribute mapping without a source key reads the source attribute of the same name.
        const std::string& key = attribute.sourceKey.empty() ? attribute.name : attribute.sourceKey;
        // A constant wins over the source's value, and this is how derived policies put in values
        // they have computed.
        const base::Value value = attribute.constantValue ? *attribute.constantValue : source.valueForKey(key);
        item->setPrimitiveValueForKey(value, attribute.name);
        // A value of the wrong type would be dropped without a word; the step stops instead, and the store stays
        // as it was.
        if (!value.isNil() && item->primitiveValueForKey(attribute.name).isNil()) {
            if (error) *error = "the value for " + attribute.name + " in the mapping " + mapping.name + " is refused";
            return false;
        }
    }
    const auto scale = item->primitiveValueForKey(ItemKey::scale).asReal();
    // A scale that is present but unusable becomes 1; an absent one stays absent.
    if (scale && !isUsableScale(*scale)) item->setPrimitiveValueForKey(1.0f, ItemKey::scale);
    manager.associateSourceInstance(source, item, mapping);
    return true;
}

}  // namespace skemo
