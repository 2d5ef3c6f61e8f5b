#include "model/document/PerCustomToShape.h"

#include "model/document/MigrationValues.h"
#include "model/document/ZNShape.h"
#include "platform/foundation/Log.h"
#include "platform/persistence/ManagedObject.h"

namespace skemo {

bool PerCustomToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                   const store::EntityMapping& mapping,
                                                                   store::MigrationManager& manager,
                                                                   std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    destination()->setValueForKey(100, "shapeType");
    const base::Value stored = source.valueForKey("points");
    if (stored.isNil()) return true;  // an item without points keeps none
    std::optional<ZNPointsArray> points = pointsFromArchivedTexts(stored);
    if (!points) {
        // One damaged item must not keep the whole document from opening: it comes over without its points,
        // with everything else it has.
        base::log("Error: the points of a free-hand item cannot be read; the item is kept without them");
        return true;
    }
    ZNShape::normalizePoints(*points);
    std::optional<base::Data> data = archivedPointTexts(*points);
    if (!data) {
        if (error) *error = "the points of a free-hand item cannot be archived";
        return false;
    }
    destination()->setValueForKey(std::move(*data), "pointsData");
    return true;
}

}  // namespace skemo
