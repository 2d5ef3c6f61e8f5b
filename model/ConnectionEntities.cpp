#include "model/ConnectionEntities.h"

#include "model/ZNShapeConnectionModel.h"
#include "platform/persistence/ManagedObjectModel.h"

namespace skemo {

void addConnectionAttributes(store::EntityDescription& entity) {
    using store::AttributeType;
    entity.addAttribute("obj1ID", AttributeType::UInt32)
        .addAttribute("obj2ID", AttributeType::UInt32)
        .addAttribute("connectionStyle", AttributeType::UInt32)
        .addAttribute("headArrowStyle", AttributeType::UInt32)
        .addAttribute("tailArrowStyle", AttributeType::UInt32)
        .addAttribute("filletRadius", AttributeType::Float)
        .addAttribute("inverted", AttributeType::Bool);
}

void addConnectionEntities(store::ManagedObjectModel& model) {
    addConnectionAttributes(model.addEntity(ZNShapeConnectionModel::entityName, "ZNShapeModelObject"));
}

}  // namespace skemo
