#pragma once

#include "model/document/ShapeToZNShapeModelObject.h"

namespace skemo {

// Connections of the "Shape" generation into connection items. The old connections knew only a direction; it
// becomes the arrowheads at the two ends: 1 at the end item (the head), 2 at the start item (the tail), 3 at
// both and 0 at neither. Any other direction leaves both to the mapping's own values.
class ConnectionToZNShapeConnectionModel : public ShapeToZNShapeModelObject {
public:
    using ShapeToZNShapeModelObject::ShapeToZNShapeModelObject;

    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;
};

}  // namespace skemo
