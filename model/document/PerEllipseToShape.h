#pragma once

#include "model/document/PerShapeToShape.h"

namespace skemo {

// A first-generation ellipse: kind 10 with its two semi-axes.
class PerEllipseToShape : public PerShapeToShape {
public:
    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;
};

}  // namespace skemo
