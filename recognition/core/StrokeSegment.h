#pragma once

#include <cstdint>

namespace skemo {

// One piece of a stroke between two corners: the points from `start` to `end`, both included. Consecutive pieces
// share their joining point. `angle` (the direction from the first to the last point) is set only for straight
// pieces; `length` is the chord of a straight piece and the polyline length of a curved one.
struct StrokeSegment {
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool isLine = false;
    float angle = 0.0f;
    float length = 0.0f;
};

}  // namespace skemo
