#include "recognition/core/ZNSegment.h"

namespace skemo {

ZNSegment::ZNSegment(geom::Point start, geom::Point end, float angle, float width)
    : _start(start), _end(end), _angle(angle), _width(width) {}

void ZNSegment::setTransform(const geom::AffineTransform& transform) {
    _start = transform.apply(_start);
    _end = transform.apply(_end);
}

ZNSegmentPtr lastZNSegment(const base::Array& array) {
    if (array.empty()) return nullptr;
    return array.back().asObject<ZNSegment>();
}

}  // namespace skemo
