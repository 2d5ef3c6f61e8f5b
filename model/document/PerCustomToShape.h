#pragma once

#include "model/document/PerShapeToShape.h"

namespace skemo {

// A first-generation free-hand item: kind 100 with its points centred on the origin.
class PerCustomToShape : public PerShapeToShape {
public:
    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;
};

}  // namespace skemo
