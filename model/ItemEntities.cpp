/*
 * Hands the model on to ZNShapeModelObject::addEntities, which does all the work.
 */
#include "model/ItemEntities.h"

#include "model/ZNShapeModelObject.h"

namespace skemo {

void addItemEntities(store::ManagedObjectModel& model) { ZNShapeModelObject::addEntities(model); }

}  // namespace skemo
