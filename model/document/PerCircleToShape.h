#pragma once

#include "model/document/PerShapeToShape.h"

namespace skemo {

// A first-generation circle: kind 1 with its radius.
class PerCircleToShape : public PerShapeToShape {
public:
    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;
};

}  // namespace skemo
