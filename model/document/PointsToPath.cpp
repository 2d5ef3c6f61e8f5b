/*
 * Rebuilds the outline of an item stored as points and hands it to the base policy as a constant
 * in the entity mapping. The override lets takes() choose the source objects, asks geometryOfShape
 * for the outline and passes on a mapping changed at the geometry attribute. The base class then
 * makes the object. An item whose outline cannot be built is still migrated, with the mapping as
 * it came.
 */
#include "model/document/PointsToPath.h"

#include "model/ItemKeys.h"
#include "model/MainObject.h"
#include "model/ZNMutablePath.h"
#include "model/document/MigrationValues.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/graphics/Path.h"
#include "platform/persistence/EntityMapping.h"
#include "platform/persistence/ManagedObject.h"
#include "recognition/core/ZNShapeRecognition.h"

namespace skemo {

namespace {

float realOf(const store::ManagedObject& source, const char* key) {
    return static_cast<float>(source.valueForKey(key).asReal().value_or(0.0));
}

}  // namespace

std::optional<base::Array> PointsToPath::geometryOfShape(const store::ManagedObject& source) {
    std::optional<ZNPointsArray> points = pointsFromArchivedTexts(source.valueForKey("pointsData"));
    if (!points || points->length() == 0) return std::nullopt;

    ZNGeomShape shape;
    shape.type = static_cast<std::uint32_t>(source.valueForKey("shapeType").asInteger().value_or(0));
    // The item turns its outline by its own rotation when it is drawn, so the outline is built unturned; an
    // ellipse built turned would be drawn at twice its angle.
    shape.rotation = 0.0f;
    shape.center = geom::pointFromString(storedText(source.valueForKey("positionAsString")));
    shape.closed = source.valueForKey("closed").boolValue();
    // A circle passes its radius in the first axis. Kinds other than circle and ellipse set no
    // axes here and rest on their points, centre and closed flag.
    if (shape.type == ShapeTypeCircle) {
        shape.a = realOf(source, "radius");
    } else if (shape.type == ShapeTypeEllipse) {
        shape.a = realOf(source, "a");
        shape.b = realOf(source, "b");
    }
    // The engine may move points of the list it is given; the stored points are not touched.
    std::vector<geom::Point> working = points->points();
    ZNShapeRecognition engine;
    engine.FillGeomShape(shape, working, MainObject::sharedMainObject().shapeRecognition());

    // The outline is taken as an array before the elements are freed; the other order would read
    // released elements.
    std::optional<base::Array> outline = ZNMutablePath(shape.elements).arrayRepresentation();
    ZNShapeRecognition::FreeGeomShape(shape);
    return outline;
}

bool PointsToPath::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                               const store::EntityMapping& mapping,
                                                               store::MigrationManager& manager, std::string* error) {
    // An object this policy does not take is no failure: true lets the migration go on without
    // making anything for it here.
    if (!takes(source)) return true;
    const std::optional<std::size_t> index = mapping.attributeMappingIndex(ItemKey::geometry);
    std::optional<base::Array> geometry = index ? geometryOfShape(source) : std::nullopt;
    if (!geometry)
        return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    // The outline belongs to this one source object, so it goes into a derived mapping and the
    // const mapping of the caller serves the next object unchanged.
    return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(
        source, mapping.withConstant(*index, std::move(*geometry)), manager, error);
}

}  // namespace skemo
