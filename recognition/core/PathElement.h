#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/geometry/Point.h"

namespace skemo {

// The kinds of outline element. The numbers are those of the drawing library's path elements, so an outline
// can be handed to a path element by element.
enum class PathElementKind : std::int32_t {
    Move = 0,
    Line = 1,
    Quadratic = 2,
    Cubic = 3,
    Close = 4,
};

// One outline element: its kind and its own points (one for a move or line, two for a quadratic curve, three
// for a cubic curve: both control points, then the end point; none for a close). Unused points stay zero.
struct PathElement {
    PathElementKind kind = PathElementKind::Move;
    std::array<geom::Point, 3> points{};

    static PathElement move(geom::Point p) { return {PathElementKind::Move, {p}}; }
    static PathElement line(geom::Point p) { return {PathElementKind::Line, {p}}; }
    static PathElement cubic(geom::Point c1, geom::Point c2, geom::Point end) {
        return {PathElementKind::Cubic, {c1, c2, end}};
    }

    int pointCount() const;
    // The point where the element leaves the pen; the zero point for a close.
    geom::Point endPoint() const;

    friend bool operator==(const PathElement&, const PathElement&) = default;
};

// A growable outline, appended to at its end.
using Outline = std::vector<PathElement>;

}  // namespace skemo
