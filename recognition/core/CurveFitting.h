#pragma once

#include <span>

#include "platform/geometry/Point.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

// The primitives that outlines are built from. Their kinds are numbered like the shape codes they draw.
enum PrimitiveKind : int {
    PrimitiveCircle = 1,
    PrimitiveLine = 6,
    PrimitiveFittedCurve = 8,
    PrimitiveEllipse = 10,
};

// A circle or ellipse: centre, semi-axes along the local x and y axes, rotation in radians.
struct ConicParameters {
    float cx = 0.0f;
    float cy = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    float r = 0.0f;
};

// Empties the outline and starts it again with a move to (x, y).
void RestartPath(Outline& path, float x, float y);

// Circle and ellipse: four cubic quarter arcs from (cx + a, cy) round through (cx, cy + b), then the move that
// precedes them and the arcs are turned about the centre by the rotation. The outline must end with the move to
// (cx + a, cy), as RestartPath leaves it. Any other kind appends nothing.
void AppendPrimitive(Outline& path, const ConicParameters& data, int kind);
// Line: a line to points[last]. Fitted curve: the cubic curves that FitCurve fits to points[first…last]. Any other
// kind appends nothing.
void AppendPrimitive(Outline& path, std::span<const geom::Point> points, int first, int last, int kind);

// Fits cubic Bézier curves to the run of points from `first` to `last` by least squares along the end tangents,
// with Newton steps on the parameters and splits at the point of largest error, until every point lies within
// about 7.75 points of the curve. The curves run from points[first] to points[last]; the caller appends them after
// an element that ends at points[first]. A run of one point gives one curve that stays on that point.
Outline FitCurve(std::span<const geom::Point> points, int first, int last);

}  // namespace skemo
