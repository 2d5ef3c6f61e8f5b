#pragma once

#include <optional>

#include "model/document/ShapeToZNShapeModelObject.h"
#include "platform/foundation/Value.h"
#include "recognition/core/ZNPointsArray.h"

namespace skemo {

// "Shape" polygons into polygon items: the old segments, when the item has them, become the outline's points.
class ShapeToZNShapePolygonModel : public ShapeToZNShapeModelObject {
public:
    using ShapeToZNShapeModelObject::ShapeToZNShapeModelObject;

    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;

    // The points of an outline kept as segments: every segment's start, and for an open outline the end of the
    // last one (the zero point when the last element is not a segment). Nothing for no segments or a kind outside
    // 2 to 6.
    static std::optional<ZNPointsArray> pointsFromSegments(const base::Array& segments, std::uint32_t type,
                                                           bool isClosed);
};

}  // namespace skemo
