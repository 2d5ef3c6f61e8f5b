#include "model/document/PerShapeToShape.h"

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "model/document/DocumentModelVersions.h"
#include "model/document/ZNShape.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/MigrationManager.h"
#include "recognition/core/ZNPointsArray.h"

namespace skemo {

namespace {

// The component string of a colour, or the empty text for one that has none (a pattern).
std::string colorText(const gfx::Color& color) { return stringFromColor(color).value_or(std::string()); }

std::string textOf(const base::Value& value) {
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// Normalises the item's old segments and stores them in the new object.
void storeNormalizedSegments(const store::ManagedObject& source, store::ManagedObject& destination) {
    const base::Array segments = segmentsFromStoredList(source.valueForKey("segments"));
    ZNShape::normalizeSegments(segments);
    destination.setValueForKey(storedListFromSegments(segments), "segments");
}

}  // namespace

bool PerShapeToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                  const store::EntityMapping& mapping,
                                                                  store::MigrationManager& manager,
                                                                  std::string* error) {
    _destination = manager.destinationContext().insertNewObjectForEntityForName(mapping.destinationEntityName);
    if (!_destination) {
        if (error) *error = "cannot make an object of the entity " + mapping.destinationEntityName;
        return false;
    }
    const geom::Rect frame = geom::rectFromString(textOf(source.valueForKey("frame")));
    const geom::Point position{
        static_cast<float>((frame.origin.x + frame.size.width / 2) * kPositionFactorX),
        static_cast<float>((frame.origin.y + frame.size.height / 2) * kPositionFactorY)};
    _destination->setValueForKey(geom::stringFromPoint(position), "positionAsString");
    for (const char* key : {"closed", "rotation", "upDate"}) {
        _destination->setValueForKey(source.valueForKey(key), key);
    }
    const double scale = source.valueForKey("scale").asReal().value_or(1.0);
    _destination->setValueForKey(static_cast<float>(scale * kScaleFactor), "scale");
    _destination->setValueForKey(colorText(ColorObject::color(source.valueForKey("fillColor"))), "fillColorString");
    const MainObject& defaults = MainObject::sharedMainObject();
    _destination->setValueForKey(colorText(defaults.strokeColor()), "strokeColorString");
    _destination->setValueForKey(defaults.lineWidth(), "lineWidth");
    _destination->setValueForKey(textOf(source.valueForKey("caption")), "innerText");
    manager.associateSourceInstance(source, _destination, mapping);
    return true;
}

bool PerCircleToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                   const store::EntityMapping& mapping,
                                                                   store::MigrationManager& manager,
                                                                   std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    destination()->setValueForKey(1, "shapeType");
    destination()->setValueForKey(source.valueForKey("radius"), "radius");
    return true;
}

bool PerEllipseToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                    const store::EntityMapping& mapping,
                                                                    store::MigrationManager& manager,
                                                                    std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    destination()->setValueForKey(10, "shapeType");
    destination()->setValueForKey(source.valueForKey("majD"), "a");
    destination()->setValueForKey(source.valueForKey("minD"), "b");
    return true;
}

bool PerCustomToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                   const store::EntityMapping& mapping,
                                                                   store::MigrationManager& manager,
                                                                   std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    destination()->setValueForKey(100, "shapeType");
    const base::Value stored = source.valueForKey("points");
    const base::Data* archive = stored.asData();
    if (!archive) return true;  // an item without points keeps none
    const std::optional<base::Value> list = base::KeyedUnarchiver::unarchivedValue(*archive, {});
    const base::Array* texts = list ? list->asArray() : nullptr;
    if (!texts) {
        if (error) *error = "the points of a free-hand item cannot be read";
        return false;
    }
    ZNPointsArray points;
    for (const auto& text : *texts) {
        if (const std::string* s = text.asString()) points.addCGPoint(geom::pointFromString(*s));
    }
    ZNShape::normalizePoints(points);
    base::Array normalized;
    normalized.reserve(points.points().size());
    for (const auto& p : points.points()) normalized.emplace_back(geom::stringFromPoint(p));
    std::optional<base::Data> data = base::KeyedArchiver::archivedDataWithRootObject(base::Value(std::move(normalized)));
    if (!data) {
        if (error) *error = "the points of a free-hand item cannot be archived";
        return false;
    }
    destination()->setValueForKey(std::move(*data), "pointsData");
    return true;
}

bool PerPolygonToShape::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                    const store::EntityMapping& mapping,
                                                                    store::MigrationManager& manager,
                                                                    std::string* error) {
    if (!PerShapeToShape::createDestinationInstancesForSourceInstance(source, mapping, manager, error)) return false;
    const std::int64_t polyType = source.valueForKey("polyType").asInteger().value_or(0);
    destination()->setValueForKey(polyType, "shapeType");
    if (polyType == 9) {
        geom::Rect frame = geom::rectFromString(textOf(source.valueForKey("frame")));
        frame.origin = {-frame.size.width / 2, -frame.size.height / 2};
        destination()->setValueForKey(geom::stringFromRect(frame), "rectAsString");
        storeNormalizedSegments(source, *destination());
        destination()->setValueForKey(colorText(gfx::Color::clear()), "strokeColorString");
    } else if (polyType >= 2 && polyType <= 5) {
        storeNormalizedSegments(source, *destination());
    } else {
        // Other kinds of polygon were never carried over: the item is dropped from the document.
        manager.destinationContext().deleteObject(destination());
    }
    return true;
}

}  // namespace skemo
