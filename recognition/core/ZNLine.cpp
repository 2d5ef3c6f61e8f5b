/*
 * Moves a straight segment, deriving its direction and length again from the moved ends, and
 * restores one from the shared segment keys.
 */
#include "recognition/core/ZNLine.h"

#include <cmath>
#include <numbers>

namespace skemo {

void ZNLine::setTransform(const geom::AffineTransform& transform) {
    ZNSegment::setTransform(transform);
    const float dx = _end.x - _start.x;
    const float dy = _end.y - _start.y;
    double angle = std::atan2(double(dy), double(dx));
    // atan2 answers from −π to π, so a direction of −π/2 is stored as 3π/2.
    if (angle < 0.0) angle += 2.0 * std::numbers::pi;
    _angle = static_cast<float>(angle);
    _width = std::round(std::sqrt(dx * dx + dy * dy));
}

std::shared_ptr<ZNLine> ZNLine::createWithCoder(base::KeyedUnarchiver& coder) {
    auto line = std::make_shared<ZNLine>();
    line->decodeSegmentFields(coder);
    return line;
}

}  // namespace skemo
