#pragma once

#include <string>

namespace store {

class ManagedObject;
class MigrationManager;
struct EntityMapping;

// The steps that carry the objects of one entity mapping into the destination store. Programs derive from it
// where a plain mapping cannot compute a value; an override usually adjusts a copy of the mapping (a constant
// for one attribute) or completes the objects that the base step made, found through the manager's association.
class EntityMigrationPolicy {
public:
    virtual ~EntityMigrationPolicy() = default;

    // Makes the destination objects for one source object. The base makes one object of the mapping's destination
    // entity in the manager's destination context, sets each mapped attribute and associates the two objects
    // under the mapping's name. False, with the error, stops the migration.
    virtual bool createDestinationInstancesForSourceInstance(ManagedObject& source, const EntityMapping& mapping,
                                                             MigrationManager& manager, std::string* error);

    // Fills the relationships of a destination object once every destination object exists. The base maps each
    // relationship mapping's related source objects to the destination objects made from them.
    virtual bool createRelationshipsForDestinationInstance(ManagedObject& destination, const EntityMapping& mapping,
                                                           MigrationManager& manager, std::string* error);
};

}  // namespace store
