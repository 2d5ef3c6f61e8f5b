/*
 * Describes connections to the persistence model: the attributes come from the model class's own
 * table, and the entity is registered beneath the general item entity.
 */
#include "model/ConnectionEntities.h"

#include "model/ItemAttributes.h"
#include "model/ZNShapeConnectionModel.h"
#include "platform/persistence/ManagedObjectModel.h"

namespace skemo {

void addConnectionAttributes(store::EntityDescription& entity) {
    ZNShapeConnectionModel::classAttributes().addOwnAttributes(entity);
}

void addConnectionEntities(store::ManagedObjectModel& model) {
    addConnectionAttributes(model.addEntity(ZNShapeConnectionModel::entityName, ZNShapeModelObject::entityName));
}

}  // namespace skemo
