#pragma once

namespace store {
class EntityDescription;
class ManagedObjectModel;
}  // namespace store

namespace skemo {

// The connection's own stored attributes: the IDs of its two ends, its style, both arrowhead styles, the corner
// rounding and the inversion flag. Its geometry is rebuilt on every load and never stored.
void addConnectionAttributes(store::EntityDescription& entity);

// Adds the entity "ZNShapeConnectionModel", a sub-entity of the item entity "ZNShapeModelObject", with the
// connection's own stored attributes.
void addConnectionEntities(store::ManagedObjectModel& model);

}  // namespace skemo
