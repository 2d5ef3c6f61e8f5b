/*
 * Recentres a text box's stored rectangle on the origin and passes it to the base policy as a
 * constant, which there takes precedence over the source's own text.
 */
#include "model/document/ShapeToZNShapeTextBoxModel.h"

#include "model/ItemKeys.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/EntityMapping.h"
#include "platform/persistence/ManagedObject.h"

namespace skemo {

bool ShapeToZNShapeTextBoxModel::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                             const store::EntityMapping& mapping,
                                                                             store::MigrationManager& manager,
                                                                             std::string* error) {
    // Objects of other kinds are passed over before their rectangle is read.
    if (!takes(source)) return true;
    const base::Value stored = source.valueForKey("rectAsString");
    const std::optional<std::size_t> index = mapping.attributeMappingIndex(ItemKey::rectAsString);
    // A text box without a stored rectangle keeps what the mapping gives it rather than an invented one.
    if (!stored.asString() || !index)
        return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    geom::Rect box = geom::rectFromString(*stored.asString());
    // Only the size survives: a box at (10, 20) of 200 by 80 gets the origin (-100, -40), which
    // puts its centre at (0, 0). The old origin is dropped, not added to the item's position.
    box.origin = {-box.size.width / 2, -box.size.height / 2};
    return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(
        source, mapping.withConstant(*index, geom::stringFromRect(box)), manager, error);
}

}  // namespace skemo
