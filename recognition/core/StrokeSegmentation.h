#pragma once

#include <span>
#include <vector>

#include "platform/geometry/Point.h"
#include "recognition/core/StrokeSegment.h"

namespace skemo {

// Cuts a stroke into pieces at its corners: a point is a corner candidate where the stroke turns by at least
// about 37° and, when timestamps are given, the finger rested there for at least 0.2 s; candidates between two
// pieces that are not both straight are merged away unless the stroke folds back sharply there. Gives the
// pieces with `start` and `end` set, in stroke order; a stroke of one point is one piece from 0 to 0.
// `timestamps` is empty or holds one time in seconds per point.
std::vector<StrokeSegment> SegmentStroke(std::span<const geom::Point> points, std::span<const double> timestamps);

// Whether the points from i to j lie within 9% of the chord from the line through points i and j. A run whose
// ends coincide is straight only when all of its points coincide, so a one-point stroke is a line but a loop that
// ends exactly on its start is not. Also true when i > j.
bool IsStraight(std::span<const geom::Point> points, int i, int j);

// Decides whether the piece is straight and fills in `isLine`, `angle` (straight pieces only) and `length`.
// Answers `isLine`.
bool ClassifySegment(std::span<const geom::Point> points, StrokeSegment& segment);

}  // namespace skemo
