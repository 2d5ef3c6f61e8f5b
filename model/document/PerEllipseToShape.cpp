/*
 * Completes the shared item conversion for an ellipse by setting its kind and copying its two axis
 * values.
 */
#include "model/document/PerEllipseToShape.h"

#include "platform/persistence/ManagedObject.h"

namespace skemo {

bool PerEllipseToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                    const store::EntityMapping& mapping,
                                                                    store::MigrationManager& manager,
                                                                    std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    destination()->setValueForKey(10, "shapeType");
    // Both values go over as stored, with no halving or scaling here: a "majD" of 30 becomes an
    // "a" of 30.
    destination()->setValueForKey(source.valueForKey("majD"), "a");
    destination()->setValueForKey(source.valueForKey("minD"), "b");
    return true;
}

}  // namespace skemo
