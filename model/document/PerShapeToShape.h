#pragma once

#include <memory>
#include <string>

#include "platform/persistence/EntityMigrationPolicy.h"

namespace skemo {

// Carries one first-generation item into the "Shape" entity: the frame's centre rescaled into a position, the
// scale rescaled, the fill colour as a component string, the current stroke defaults and the caption. The
// subclasses complete the object it made with what their kind adds.
class PerShapeToShape : public store::EntityMigrationPolicy {
public:
    // The factors between the first generation's canvas and the later one.
    static constexpr double kPositionFactorX = 0.71910113;
    static constexpr double kPositionFactorY = 0.78527606;
    static constexpr double kScaleFactor = 0.75218856;

    bool createDestinationInstancesForSourceInstance(store::ManagedObject& source, const store::EntityMapping& mapping,
                                                     store::MigrationManager& manager, std::string* error) override;

protected:
    // The object made for the current source object, valid after the common part has run.
    const std::shared_ptr<store::ManagedObject>& destination() const { return _destination; }

private:
    std::shared_ptr<store::ManagedObject> _destination;
};

}  // namespace skemo
