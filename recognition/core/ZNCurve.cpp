/*
 * Moves, writes and restores a segment that carries its own stroke points. Each operation first
 * handles the shared ends, angle and width through the segment base, then the point list and the
 * stored length.
 */
#include "recognition/core/ZNCurve.h"

#include <utility>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skemo {

ZNCurve::ZNCurve(geom::Point start, geom::Point end, float angle, float width, ZNPointsArray points, float length)
    : ZNSegment(start, end, angle, width), _points(std::move(points)), _length(length) {}

void ZNCurve::setTransform(const geom::AffineTransform& transform) {
    ZNSegment::setTransform(transform);
    const auto count = static_cast<std::uint32_t>(_points.length());
    // Points are overwritten in place, so their number and order hold, and the list's frame is not
    // marked stale.
    for (std::uint32_t i = 0; i < count; ++i) _points.replaceCGPoint(transform.apply(_points.CGPointAtIndex(i)), i);
}

void ZNCurve::encodeWithCoder(base::KeyedArchiver& coder) const {
    ZNSegment::encodeWithCoder(coder);
    coder.encodeObject(std::make_shared<ZNPointsArray>(_points), "_points");
    coder.encodeReal(_length, "_length");
}

std::shared_ptr<ZNCurve> ZNCurve::createWithCoder(base::KeyedUnarchiver& coder) {
    auto curve = std::make_shared<ZNCurve>();
    curve->decodeSegmentFields(coder);
    // A null result leaves the point list empty; the coder's failed state, checked last, decides
    // whether the curve is refused.
    if (auto points = coder.decodeObjectOfClass<ZNPointsArray>("_points", {"ZNPointsArray"})) {
        curve->_points = *points;
    }
    curve->_length = coder.decodeFloat("_length");
    return coder.failed() ? nullptr : curve;
}

}  // namespace skemo
