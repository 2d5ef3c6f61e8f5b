#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Object.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"

namespace base {
class KeyedUnarchiver;
}

namespace skemo {

// The ordered points of one stroke or one outline, with a bounding frame that is computed only when somebody
// asks for it after a change. Appending a point or emptying the list marks the frame stale; replacing a point in
// place does not, so callers that move points run determineFrame() themselves when they need the new frame.
// Copies are independent and start with a stale frame.
//
// The list is a value, and also an archivable object so that archives can hold it: its keyed form is "length"
// (the number of points n) and the points under "pnt0" … "pnt<n−1>".
class ZNPointsArray : public base::Object, public base::Archivable {
public:
    ZNPointsArray() = default;
    explicit ZNPointsArray(std::span<const geom::Point> arrayOfPoints);
    ZNPointsArray(const ZNPointsArray& other);
    ZNPointsArray& operator=(const ZNPointsArray& other);
    ZNPointsArray(ZNPointsArray&&) noexcept = default;
    ZNPointsArray& operator=(ZNPointsArray&&) noexcept = default;

    std::int32_t length() const { return static_cast<std::int32_t>(_points.size()); }
    void addCGPoint(geom::Point point);
    void removeAllObjects();
    // The index must be below length(); an index past the end answers the zero point rather than reading
    // outside the list.
    geom::Point CGPointAtIndex(std::uint32_t index) const;
    // Leaves the frame as it was; an index past the end changes nothing.
    void replaceCGPoint(geom::Point point, std::uint32_t atIndex);

    // Recomputes the extremes and the frame now, whether or not the frame is stale.
    void determineFrame();
    // The bounding frame; recomputed first when the list changed since the last request.
    geom::Rect frame();

    const std::vector<geom::Point>& points() const { return _points; }

    std::string className() const override { return "ZNPointsArray"; }
    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    // Reads the keyed form; the frame is computed at the first request. A negative length, or a point that the
    // length promises but the archive lacks, makes the archive unreadable and gives null.
    static std::shared_ptr<ZNPointsArray> createWithCoder(base::KeyedUnarchiver& coder);

private:
    std::vector<geom::Point> _points;
    float _top = 0.0f;
    float _left = 0.0f;
    float _bottom = 0.0f;
    float _right = 0.0f;
    geom::Rect _frame;
    bool _changed = true;
};

}  // namespace skemo
