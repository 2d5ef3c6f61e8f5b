#pragma once

#include <array>
#include <cstddef>

#include "platform/geometry/Point.h"
#include "platform/graphics/Path.h"

namespace skemo {

// The answer of an outline search: whether the segment met the outline at all, and the chosen crossing (the
// item's position when it did not).
struct OutlineCrossing {
    bool intesects = false;
    geom::Point intersection;
};

// The real roots of t³ + a·t² + b·t + c = 0, in the order the closed-form solution yields them: one root when the
// equation has a single real root, three otherwise. Roots that come out as not-a-number (coefficients that are
// not finite) are passed on as they are; callers skip them.
struct CubicRoots {
    std::array<float, 3> roots{};
    std::size_t count = 0;
};
CubicRoots solveCubic(float a, float b, float c);

// Where the segment from `a` to `b` crosses the outline. Every straight, quadratic and cubic piece of the outline is
// intersected with the segment; of all crossings the one nearest to the far end wins: `b` when the item's
// `position` is nearer to `a`, else `a`. Of equally near crossings the one met first along the outline wins. With
// no crossing, or a segment of length 0, the answer is `position`.
OutlineCrossing lineIntesectsBezier(const gfx::Path& outline, geom::Point position, geom::Point a, geom::Point b);

}  // namespace skemo
