/*
 * Carries out the default migration of one entity mapping in two steps. The first makes a
 * destination object for a source object, fills its attributes and records the pair with the
 * manager. The second looks such pairs up to turn related source objects into related destination
 * objects, so the pairs of the related entities must be recorded before it runs.
 */
#include "platform/persistence/EntityMigrationPolicy.h"

#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/EntityMapping.h"
#include "platform/persistence/Failure.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/MigrationManager.h"

namespace store {

bool EntityMigrationPolicy::createDestinationInstancesForSourceInstance(ManagedObject& source,
                                                                        const EntityMapping& mapping,
                                                                        MigrationManager& manager, std::string* error) {
    auto destination = manager.destinationContext().insertNewObjectForEntityForName(mapping.destinationEntityName);
    if (!destination) return fail(error, "Could not make an object of " + mapping.destinationEntityName);
    for (const AttributeMapping& attribute : mapping.attributeMappings) {
        // A constant wins over the source's value, even when the constant is nil, because the test
        // asks whether the optional is set.
        const base::Value value =
            attribute.constantValue
                ? *attribute.constantValue
                : source.valueForKey(attribute.sourceKey.empty() ? attribute.name : attribute.sourceKey);
        // The write logs a refusal but returns nothing, which is why the value is read back. A nil
        // value skips that test, since nil is legal for each attribute type.
        destination->setValueForKey(value, attribute.name);
        // A value the attribute refuses would be lost without a word; the migration stops instead.
        if (!value.isNil() && destination->primitiveValueForKey(attribute.name).isNil())
            return fail(error, "The value for " + mapping.destinationEntityName + "." + attribute.name +
                                   " in the mapping " + mapping.name + " is of the wrong type");
    }
    manager.associateSourceInstance(source, destination, mapping);
    return true;
}

bool EntityMigrationPolicy::createRelationshipsForDestinationInstance(ManagedObject& destination,
                                                                      const EntityMapping& mapping,
                                                                      MigrationManager& manager, std::string* error) {
    const EntityDescription* entity = destination.entity();
    for (const RelationshipMapping& relationship : mapping.relationshipMappings) {
        auto index = entity->relationshipIndex(relationship.name);
        if (!index) return fail(error, "The entity " + entity->name() + " has no relationship " + relationship.name);
        base::Array related;
        // Goes back from the destination object to its sources under this mapping, across to their
        // related objects, and forward to what was made from those. A related object without a
        // destination object adds nothing.
        for (const auto& source : manager.sourceInstancesForEntityMappingNamed(mapping.name, destination)) {
            for (const auto& other :
                 source->relatedObjects(relationship.sourceKey.empty() ? relationship.name : relationship.sourceKey)) {
                for (const auto& made : manager.destinationInstancesForSourceInstance(*other))
                    related.emplace_back(std::static_pointer_cast<base::Object>(made));
            }
        }
        if (entity->relationships()[*index].toMany) {
            destination.setValueForKey(related, relationship.name);
        } else {
            // A to-one side takes the first object found when there are several, and is cleared
            // when there is none.
            destination.setValueForKey(related.empty() ? base::Value() : related.front(), relationship.name);
        }
    }
    return true;
}

}  // namespace store
