#include "model/ConnectionEntities.h"

#include "model/ZNShapeConnectionModel.h"
#include "platform/persistence/ManagedObjectModel.h"

namespace skemo {

void addConnectionEntities(store::ManagedObjectModel& model) {
    using store::AttributeType;
    model.addEntity(ZNShapeConnectionModel::entityName, "ZNShapeModelObject")
        .addAttribute("obj1ID", AttributeType::UInt32)
        .addAttribute("obj2ID", AttributeType::UInt32)
        .addAttribute("connectionStyle", AttributeType::UInt32)
        .addAttribute("headArrowStyle", AttributeType::UInt32)
        .addAttribute("tailArrowStyle", AttributeType::UInt32)
        .addAttribute("filletRadius", AttributeType::Float)
        .addAttribute("inverted", AttributeType::Bool);
}

}  // namespace skemo
