#pragma once

namespace store {
class ManagedObjectModel;
}

namespace skemo {

// Adds the entities of the item classes to a store model being built: "ZNShapeModelObject" with every stored
// attribute, its kinds as sub-entities with their own attributes, the group relationship pair ("items" and
// "containingGroup") and a factory per entity that makes the item's class.
void addItemEntities(store::ManagedObjectModel& model);

}  // namespace skemo
