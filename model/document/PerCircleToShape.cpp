/*
 * Adds to the shared item conversion what a circle needs: its kind and its radius, copied
 * unchanged.
 */
#include "model/document/PerCircleToShape.h"

#include "platform/persistence/ManagedObject.h"

namespace skemo {

bool PerCircleToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                   const store::EntityMapping& mapping,
                                                                   store::MigrationManager& manager,
                                                                   std::string* error) {
    // The shared step must succeed before destination() is written to; when it fails, its error
    // text is passed on as it stands.
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    destination()->setValueForKey(1, "shapeType");
    destination()->setValueForKey(source.valueForKey("radius"), "radius");
    return true;
}

}  // namespace skemo
