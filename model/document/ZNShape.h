#pragma once

#include "platform/foundation/Value.h"

namespace skemo {

class ZNPointsArray;

// What is left of the oldest documents' shape class: the two normalisations that store migration applies to the
// points and segments of their free-hand and polygon shapes, which were kept in canvas coordinates.
class ZNShape {
public:
    // Moves the points so that the centre of their bounding frame is the origin, and recomputes the frame.
    static void normalizePoints(ZNPointsArray& points);
    // Gives every segment of the list the translation that moves the centre of the polygon's bounding box (the
    // box of the first start, every end, and every point of curves) to the origin: by minus half the box's size
    // when the box starts at the origin. Elements that are not segments are skipped.
    static void normalizeSegments(const base::Array& segments);
};

}  // namespace skemo
