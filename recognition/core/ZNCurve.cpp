#include "recognition/core/ZNCurve.h"

#include <utility>

namespace skemo {

ZNCurve::ZNCurve(geom::Point start, geom::Point end, float angle, float width, ZNPointsArray points, float length)
    : ZNSegment(start, end, angle, width), _points(std::move(points)), _length(length) {}

void ZNCurve::setTransform(const geom::AffineTransform& transform) {
    ZNSegment::setTransform(transform);
    const auto count = static_cast<std::uint32_t>(_points.length());
    for (std::uint32_t i = 0; i < count; ++i) _points.replaceCGPoint(transform.apply(_points.CGPointAtIndex(i)), i);
}

}  // namespace skemo
