/*
 * Turns the direction of an old connection into constants for its two arrowhead attributes, then
 * lets the base policy create the item.
 */
#include "model/document/ConnectionToZNShapeConnectionModel.h"

#include "model/ItemKeys.h"
#include "platform/persistence/EntityMapping.h"
#include "platform/persistence/ManagedObject.h"

namespace skemo {

bool ConnectionToZNShapeConnectionModel::createDestinationInstancesForSourceInstance(
    store::ManagedObject& source, const store::EntityMapping& mapping, store::MigrationManager& manager,
    std::string* error) {
    // A source this policy does not take counts as success with nothing created.
    if (!takes(source)) return true;
    const std::int64_t direction = source.valueForKey("direction").asInteger().value_or(-1);
    if (direction < 0 || direction > 3)
        return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    // Works on a copy, as the mapping passed in is const. Direction 2 gives head 0 and tail 1; an
    // arrowhead the mapping does not list is skipped.
    store::EntityMapping arrows = mapping;
    if (const auto head = mapping.attributeMappingIndex(ItemKey::headArrowStyle))
        arrows = arrows.withConstant(*head, (direction == 1 || direction == 3) ? 1 : 0);
    if (const auto tail = mapping.attributeMappingIndex(ItemKey::tailArrowStyle))
        arrows = arrows.withConstant(*tail, (direction == 2 || direction == 3) ? 1 : 0);
    return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(source, arrows, manager, error);
}

}  // namespace skemo
