#pragma once

#include <span>

#include "platform/geometry/Point.h"
#include "recognition/core/StrokeSegment.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

// The fitters for closed strokes. The polygon fitters take the stroke's straight pieces (with `angle` set), whose
// last point already repeats the first; corner i is the first point of piece i. They set `type`, `rotation` and
// `center` (the mean of the corners after fitting) and may move corners onto the idealised shape, writing each
// moved corner to both pieces that share it. The conic tests read `center`, the stroke's bounding-box centre.
// A fitter that does not fit answers false and changes neither the record nor the points.

// Every side within 11% of the mean side (bound included): an equilateral triangle on the first drawn side.
bool FitEquilateralTriangle(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces);
// Two sides within 11% of their mean (bound included): an isosceles triangle on the third side.
bool FitIsoscelesTriangle(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces);
// Any three pieces: the drawn triangle as it is.
bool FitTriangle(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces);
// Opposite sides within 11% of their means (bound excluded): a square, rectangle or parallelogram.
bool FitQuadrilateral(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces);
// Any number of pieces: the drawn polygon as it is.
bool FitPolygon(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces);

// More than 80% of the points within 18% of the mean distance from the centre: a circle of that radius.
bool FitCircle(ZNGeomShape& shape, std::span<const geom::Point> points);
// More than 70% of the points close to the ellipse whose semi-axes are the largest and smallest distances from
// the centre, its major axis pointing from the farthest point towards the centre.
bool FitEllipse(ZNGeomShape& shape, std::span<const geom::Point> points);

}  // namespace skemo
