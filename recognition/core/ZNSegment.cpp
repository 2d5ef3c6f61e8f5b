/*
 * Supplies what lines and curves share: mapping both ends through a transform, and writing and
 * reading the six common fields. Two helpers then read a mixed list of segments back into plain
 * points, using the class of each element to tell what it is.
 */
#include "recognition/core/ZNSegment.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

ZNSegment::ZNSegment(geom::Point start, geom::Point end, float angle, float width)
    : _start(start), _end(end), _angle(angle), _width(width) {}

void ZNSegment::setTransform(const geom::AffineTransform& transform) {
    _start = transform.apply(_start);
    _end = transform.apply(_end);
}

void ZNSegment::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeReal(_start.x, "_start.x");
    coder.encodeReal(_start.y, "_start.y");
    coder.encodeReal(_end.x, "_end.x");
    coder.encodeReal(_end.y, "_end.y");
    coder.encodeReal(_angle, "_angle");
    coder.encodeReal(_width, "_width");
}

// Fills an object that already exists, so each class can create its own type and still share the
// key reading.
void ZNSegment::decodeSegmentFields(base::KeyedUnarchiver& coder) {
    _start = {coder.decodeFloat("_start.x"), coder.decodeFloat("_start.y")};
    _end = {coder.decodeFloat("_end.x"), coder.decodeFloat("_end.y")};
    _angle = coder.decodeFloat("_angle");
    _width = coder.decodeFloat("_width");
}

std::shared_ptr<ZNSegment> ZNSegment::createWithCoder(base::KeyedUnarchiver& coder) {
    auto segment = std::make_shared<ZNSegment>();
    segment->decodeSegmentFields(coder);
    return segment;
}

ZNSegmentPtr lastZNSegment(const base::Array& array) {
    if (array.empty()) return nullptr;
    return array.back().asObject<ZNSegment>();
}

std::optional<ZNPointsArray> pointsFromSegments(const base::Array& segments, std::uint32_t type, bool isClosed) {
    if (segments.empty() || type < ShapeTypePolygon || type > ShapeTypeLine) return std::nullopt;
    ZNPointsArray points;
    for (const base::Value& element : segments) {
        // Elements of another class are skipped, so there can be fewer points than elements.
        if (const auto segment = element.asObject<ZNSegment>()) points.addCGPoint(segment->start());
    }
    // Each end is taken to be the next segment's start. Segments A–B and B–C, if open, give A, B,
    // C; a closed A–B, B–C, C–A gives the same three without repeating A.
    if (!isClosed) {
        const ZNSegmentPtr last = lastZNSegment(segments);
        points.addCGPoint(last ? last->end() : geom::Point());
    }
    return points;
}

}  // namespace skemo
