#pragma once

#include "model/document/PerShapeToShape.h"

namespace skemo {

// Polygons, rectangles, triangles and text boxes, with their old segments normalised. Any other kind of polygon
// did not survive into the "Shape" generation: its object is removed again.
class PerPolygonToShape : public PerShapeToShape {
public:
    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;
};

}  // namespace skemo
