/*
 * Works out a polygon's points from its old segments and hands them to the base policy as a
 * constant for the points attribute. When there are no points to be had, or the mapping has no
 * such attribute, the base policy runs with the mapping as it came.
 */
#include "model/document/ShapeToZNShapePolygonModel.h"

#include "model/ItemKeys.h"
#include "model/document/DocumentModelVersions.h"
#include "model/document/MigrationValues.h"
#include "platform/persistence/EntityMapping.h"
#include "platform/persistence/ManagedObject.h"
#include "recognition/core/ZNGeomShape.h"
#include "recognition/core/ZNSegment.h"

namespace skemo {

bool ShapeToZNShapePolygonModel::createDestinationInstancesForSourceInstance(store::ManagedObject& source,
                                                                             const store::EntityMapping& mapping,
                                                                             store::MigrationManager& manager,
                                                                             std::string* error) {
    // The base policy makes this check again, but doing it here spares the conversion of segments
    // for objects of other kinds.
    if (!takes(source)) return true;
    const base::Array segments = segmentsFromStoredList(source.valueForKey("segments"));
    const auto type = static_cast<std::uint32_t>(source.valueForKey("shapeType").asInteger().value_or(0));
    const std::optional<ZNPointsArray> points =
        pointsFromSegments(segments, type, source.valueForKey("closed").boolValue());
    const std::optional<std::size_t> index = mapping.attributeMappingIndex(ItemKey::pointsData);
    // Data exists only if the index does, so the index can be dereferenced below once data has
    // passed its test.
    std::optional<base::Data> data = points && index ? archivedPointTexts(*points) : std::nullopt;
    if (!data)
        return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    // The mapping is const and serves other source objects too, so the points go into the mapping
    // that withConstant() returns.
    return ShapeToZNShapeModelObject::createDestinationInstancesForSourceInstance(
        source, mapping.withConstant(*index, std::move(*data)), manager, error);
}

}  // namespace skemo
