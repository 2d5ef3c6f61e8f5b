#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace skemo {

class ZNShapeModelObject;

// What the recognition object asks of the editor for each stroke. Only highestZPosition must be answered.
class recognitionObjectDelegate {
public:
    virtual ~recognitionObjectDelegate() = default;
    // The ID of the next new item; nothing when the delegate does not hand out IDs (the item then gets 0).
    virtual std::optional<std::uint32_t> newItemID() { return std::nullopt; }
    // The z position of the topmost item; the new item goes one above it.
    virtual float highestZPosition() = 0;
    // Receives the new item; a delegate that leaves this alone lets the item go.
    virtual void shapeProcessed(const std::shared_ptr<ZNShapeModelObject>& /*item*/) {}
};

}  // namespace skemo
