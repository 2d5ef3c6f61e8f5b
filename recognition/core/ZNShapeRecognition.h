#pragma once

#include <span>

#include "platform/geometry/Point.h"
#include "recognition/core/StrokeSegment.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

// The recognition engine: turns the points of one finished stroke into one fitted shape. It cuts the stroke at
// its corners, classifies the pieces as straight or curved, decides what the stroke is, fits it, snaps the
// orientation of straight-edged shapes to right angles and hands back the outline in the shape's own frame.
//
// The engine keeps the last result and nothing else. The user's recognition switch comes in as an argument, so
// the engine depends on no application state.
class ZNShapeRecognition {
public:
    ZNShapeRecognition() = default;

    // Recognises the stroke. Mode 1 recognises shapes; any other mode makes every stroke a free curve. With
    // `shapeRecognition` off no stroke is closed. `timestamps` is empty or holds one time in seconds per point
    // (times of another length are not used). The points are changed in place: a closed stroke's last point
    // becomes its first, and fitted triangle and quadrilateral corners replace the drawn ones. An empty stroke,
    // and one whose shape would not be finite (near a float's limits), is refused with an all-zero record.
    ZNGeomShape Recognize(std::span<geom::Point> points, std::span<const double> timestamps, int mode,
                          bool shapeRecognition);

    // Rebuilds `elements` and `count` of a stored shape from its type and other fields and from the points, in
    // the points' coordinates. Free curves (types 8 and 100) go through Recognize in free-curve mode and come back
    // with type 100. Any other type than 1 to 6, 8, 10 and 100 is reported on standard output and changes nothing.
    void FillGeomShape(ZNGeomShape& shape, std::span<geom::Point> points, bool shapeRecognition);

    // Lets go of the shape's outline.
    static void FreeGeomShape(ZNGeomShape& shape);

    // The last result.
    const ZNGeomShape& shape() const { return _shape; }

private:
    ZNGeomShape _shape;
};

// When the first piece is straight, turns a rotation within about 15° of a multiple of a right angle onto it,
// rotating the outline (still in stroke coordinates) about the centre by the same amount.
void SnapRotation(ZNGeomShape& shape, std::span<const StrokeSegment> segments);

}  // namespace skemo
