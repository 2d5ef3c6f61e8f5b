#pragma once

#include "model/document/ShapeToZNShapeModelObject.h"

namespace skemo {

// "Shape" text boxes into text-box items, whose rectangle is centred on the item's position.
class ShapeToZNShapeTextBoxModel : public ShapeToZNShapeModelObject {
public:
    using ShapeToZNShapeModelObject::ShapeToZNShapeModelObject;

    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;
};

}  // namespace skemo
