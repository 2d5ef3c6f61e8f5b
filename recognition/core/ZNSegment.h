#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "recognition/core/ZNPointsArray.h"

namespace base {
class KeyedUnarchiver;
}

namespace skemo {

// One piece of a recognised stroke as the oldest documents stored it: a straight run from start to end with
// its direction and its length rounded to a whole number. Segments only pass through store migration, where
// they are decoded, moved and encoded again, and finally read for their end points. They are objects because the
// stored lists mix segments, lines and curves and the migration tells them apart by class.
//
// Keyed form: "_start.x", "_start.y", "_end.x", "_end.y", "_angle" and "_width", all floats.
class ZNSegment : public base::Object, public base::Archivable {
public:
    ZNSegment() = default;
    ZNSegment(geom::Point start, geom::Point end, float angle, float width);

    std::string className() const override { return "ZNSegment"; }

    geom::Point start() const { return _start; }
    geom::Point end() const { return _end; }
    float angle() const { return _angle; }
    float width() const { return _width; }

    // Maps both ends through the transform; a plain segment keeps its angle and width as stored.
    virtual void setTransform(const geom::AffineTransform& transform);

    void encodeWithCoder(base::KeyedArchiver& coder) const override;
    static std::shared_ptr<ZNSegment> createWithCoder(base::KeyedUnarchiver& coder);

protected:
    // Sets exactly the fields that the six keys name.
    void decodeSegmentFields(base::KeyedUnarchiver& coder);

    geom::Point _start;
    geom::Point _end;
    float _angle = 0.0f;
    float _width = 0.0f;
};

using ZNSegmentPtr = std::shared_ptr<ZNSegment>;

// The last element of the array when it is a segment (or a line or curve), null otherwise and for an empty array.
ZNSegmentPtr lastZNSegment(const base::Array& array);

// The points of an outline kept as segments: every segment's start, and for an open outline the end of the last
// one (the zero point when the last element is not a segment). Nothing for no segments or a kind outside 2 to 6.
std::optional<ZNPointsArray> pointsFromSegments(const base::Array& segments, std::uint32_t type, bool isClosed);

}  // namespace skemo
