#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/persistence/EntityMigrationPolicy.h"

namespace skemo {

// The base of the step from the "Shape" generation to the current items. Every "Shape" object, whatever its
// kind, lies in the one entity, while the current model keeps each kind in an entity of its own; each entity
// mapping of the step therefore names the kinds it takes, and its policy passes over the objects of other kinds.
//
// The destination objects are live items, whose key-value setters are editing operations (with undo and change
// announcements) rather than store writes. The creation step therefore writes the mapped attributes straight
// into the new object's stored record, which is what the store keeps and what the item rebuilds itself from
// when the document is opened.
class ShapeToZNShapeModelObject : public store::EntityMigrationPolicy {
public:
    // Takes the source objects whose "shapeType" is one of these; an empty list takes them all.
    explicit ShapeToZNShapeModelObject(std::vector<std::uint32_t> shapeTypes = {});

    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;

protected:
    bool takes(const store::ManagedObject& source) const;

private:
    std::vector<std::uint32_t> _shapeTypes;
};

}  // namespace skemo
