#pragma once

#include <optional>

#include "model/document/ShapeToZNShapeModelObject.h"
#include "platform/foundation/Value.h"

namespace store {
class ManagedObject;
}

namespace skemo {

// Items that the "Shape" generation kept as points get their outline built again by the recognition engine from
// the stored kind, axes and points, as the current items store it ("geometry"), in the item's own unturned frame.
class PointsToPath : public ShapeToZNShapeModelObject {
public:
    using ShapeToZNShapeModelObject::ShapeToZNShapeModelObject;

    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;

    // The stored outline of a "Shape" object with points: what the engine builds from its record and points, in
    // the array form of the item's outline. Nothing when it has no readable points or the engine builds nothing.
    static std::optional<base::Array> geometryOfShape(const store::ManagedObject& source);
};

}  // namespace skemo
