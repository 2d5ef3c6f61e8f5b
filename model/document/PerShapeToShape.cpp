/*
 * Turns one source object of the migration into one destination object: it inserts the object,
 * fills its attributes from the source and the program's defaults, then ties the two together in
 * the manager. The new object stays in _destination, where a subclass picks it up through
 * destination() once this part has returned true. Each call replaces it, so a subclass must finish
 * its own values before the next source object is handled.
 */
#include "model/document/PerShapeToShape.h"

#include "model/ColorObject.h"
#include "model/MainObject.h"
#include "model/document/MigrationValues.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/MigrationManager.h"

namespace skemo {

bool PerShapeToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                  const store::EntityMapping& mapping,
                                                                  store::MigrationManager& manager,
                                                                  std::string* error) {
    _destination = manager.destinationContext().insertNewObjectForEntityForName(mapping.destinationEntityName);
    // On failure _destination is null, so a subclass must check the result before it uses
    // destination().
    if (!_destination) {
        if (error) *error = "cannot make an object of the entity " + mapping.destinationEntityName;
        return false;
    }
    // A frame at (100, 200) of size 40 by 60 has its centre at (120, 230), which becomes about
    // (86.29, 180.61).
    const geom::Rect frame = geom::rectFromString(storedText(source.valueForKey("frame")));
    const geom::Point position{static_cast<float>((frame.origin.x + frame.size.width / 2) * kPositionFactorX),
                               static_cast<float>((frame.origin.y + frame.size.height / 2) * kPositionFactorY)};
    _destination->setValueForKey(geom::stringFromPoint(position), "positionAsString");
    for (const char* key : {"closed", "rotation", "upDate"}) {
        _destination->setValueForKey(source.valueForKey(key), key);
    }
    // A missing or unusable scale counts as 1 before the factor is applied, so such an item is
    // stored at about 0.752.
    double scale = source.valueForKey("scale").asReal().value_or(1.0);
    if (!isUsableScale(scale)) scale = 1.0;
    _destination->setValueForKey(static_cast<float>(scale * kScaleFactor), "scale");
    _destination->setValueForKey(componentText(ColorObject::color(source.valueForKey("fillColor"))), "fillColorString");
    const MainObject& defaults = MainObject::sharedMainObject();
    _destination->setValueForKey(componentText(defaults.strokeColor()), "strokeColorString");
    _destination->setValueForKey(defaults.lineWidth(), "lineWidth");
    _destination->setValueForKey(storedText(source.valueForKey("caption")), "innerText");
    manager.associateSourceInstance(source, _destination, mapping);
    return true;
}

}  // namespace skemo
