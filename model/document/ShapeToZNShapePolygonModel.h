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
};

}  // namespace skemo
