/*
 * Completes the shared item conversion for polygons, where the stored "polyType" decides what
 * happens. Kind 9 gets a centred rectangle, segments and a clear stroke, kinds 2 to 5 get segments
 * only, and the rest are deleted again after the shared step has run.
 */
#include "model/document/PerPolygonToShape.h"

#include "model/document/DocumentModelVersions.h"
#include "model/document/MigrationValues.h"
#include "model/document/ZNShape.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/MigrationManager.h"

namespace skemo {

namespace {

// Normalises the item's old segments and stores them in the new object.
void storeNormalizedSegments(const store::ManagedObject& source, store::ManagedObject& destination) {
    const base::Array segments = segmentsFromStoredList(source.valueForKey("segments"));
    // Works on the segment objects that the array holds, so the list written next contains the
    // normalised ones.
    ZNShape::normalizeSegments(segments);
    destination.setValueForKey(storedListFromSegments(segments), "segments");
}

}  // namespace

bool PerPolygonToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                    const store::EntityMapping& mapping,
                                                                    store::MigrationManager& manager,
                                                                    std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    // A missing or non-integer "polyType" reads as 0, which fits neither branch below, so such an
    // item is dropped.
    const std::int64_t polyType = source.valueForKey("polyType").asInteger().value_or(0);
    destination()->setValueForKey(polyType, "shapeType");
    if (polyType == 9) {
        geom::Rect frame = geom::rectFromString(storedText(source.valueForKey("frame")));
        // Only the size survives; the origin is set so that the centre lies at zero. A frame of 80
        // by 40 gets the origin (-40, -20).
        frame.origin = {-frame.size.width / 2, -frame.size.height / 2};
        destination()->setValueForKey(geom::stringFromRect(frame), "rectAsString");
        storeNormalizedSegments(source, *destination());
        destination()->setValueForKey(componentText(gfx::Color::clear()), "strokeColorString");
    } else if (polyType >= 2 && polyType <= 5) {
        storeNormalizedSegments(source, *destination());
    } else {
        // Other kinds of polygon were never carried over: the item is dropped from the document.
        manager.destinationContext().deleteObject(destination());
    }
    // A dropped item still counts as success, so it does not stop the migration.
    return true;
}

}  // namespace skemo
