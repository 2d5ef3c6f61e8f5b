/*
 * Turns one stroke into a fitted shape in a fixed sequence: test whether the ends meet, cut the
 * stroke and classify its pieces, fit by mode and by the mix of straight and curved pieces, snap
 * the rotation, then move the outline into the shape's frame. Until that last step the outline is
 * in stroke coordinates, which the snapping relies on. The result is built in the engine's own
 * record and returned as a copy. A second entry point rebuilds the outline of a stored shape from
 * its type, sending free curves back through recognition and so replacing the last result.
 */
#include "recognition/core/ZNShapeRecognition.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "recognition/core/CurveFitting.h"
#include "recognition/core/ShapeFitting.h"
#include "recognition/core/StrokeMath.h"
#include "recognition/core/StrokeSegmentation.h"

namespace skemo {

namespace {

// Ends closer than this make a closed stroke, and a stroke shorter than this is never closed.
constexpr float kClosedDistance = 80.0f;
// About 15° in radians (π/12), widened to double because the comparison is made in double.
constexpr double kSnapTolerance = static_cast<double>(0.261799f);

// Needs at least one point. This is the middle of the extremes, not the mean, so dense sampling at
// one end does not pull it: x from 10 to 30 gives 20 however the points are spread.
geom::Point boundingBoxCenter(std::span<const geom::Point> points) {
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const geom::Point& p : points) {
        if (p.x < minX) minX = p.x;
        if (p.x > maxX) maxX = p.x;
        if (p.y < minY) minY = p.y;
        if (p.y > maxY) maxY = p.y;
    }
    return {minX + (maxX - minX) * 0.5f, minY + (maxY - minY) * 0.5f};
}

// A move to the first piece's start, then each piece: a line to its end when it is straight and `linesForStraight`
// holds, the curves fitted to its points otherwise.
void appendPieces(Outline& outline, std::span<const geom::Point> points, const std::vector<StrokeSegment>& pieces,
                  bool linesForStraight) {
    const geom::Point start = points[size_t(pieces.front().start)];
    RestartPath(outline, start.x, start.y);
    for (const StrokeSegment& piece : pieces) {
        const int kind = piece.isLine && linesForStraight ? PrimitiveLine : PrimitiveFittedCurve;
        AppendPrimitive(outline, points, piece.start, piece.end, kind);
    }
}

// Rotates every point of the outline about `center`: offsets turned in double precision, rounded to single.
void rotateOutline(Outline& outline, geom::Point center, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (gfx::PathElement& element : outline) {
        for (int k = 0; k < element.pointCount(); ++k) {
            geom::Point& p = element.points[size_t(k)];
            p = strokemath::rotated(p - center, c, s) + center;
        }
    }
}

// Puts every point into the shape's frame: R(−rotation)(P − center).
void toShapeFrame(ZNGeomShape& shape) {
    // Must run once rotation and centre are final, since both define the frame. With centre (10,
    // 0) and rotation π/2, the point (10, 5) has the offset (0, 5) and is stored as (5, 0).
    const double r = -double(shape.rotation);
    const double c = std::cos(r);
    const double s = std::sin(r);
    for (gfx::PathElement& element : shape.elements) {
        for (int k = 0; k < element.pointCount(); ++k) {
            geom::Point& p = element.points[size_t(k)];
            p = strokemath::rotated(p - shape.center, c, s);
        }
    }
}

// Tries the more specific shapes first and falls back to the general fit when they decline. The
// points are writable because a fit may replace corners, and the caller draws the outline from
// them afterwards.
void fitClosedPolygon(ZNGeomShape& shape, std::span<geom::Point> points, const std::vector<StrokeSegment>& pieces) {
    if (pieces.size() == 3) {
        if (!FitEquilateralTriangle(shape, points, pieces) && !FitIsoscelesTriangle(shape, points, pieces)) {
            FitTriangle(shape, points, pieces);
        }
    } else if (pieces.size() == 4) {
        if (!FitQuadrilateral(shape, points, pieces)) FitPolygon(shape, points, pieces);
    } else {
        FitPolygon(shape, points, pieces);
    }
}

// A circle is tried before an ellipse, and a loop that fits neither stays a free curve. The centre
// is set before the fits run, and the outline is built around that same value.
void fitClosedCurve(ZNGeomShape& shape, Outline& outline, std::span<const geom::Point> points,
                    const std::vector<StrokeSegment>& pieces) {
    shape.center = boundingBoxCenter(points);
    const geom::Point c = shape.center;
    if (FitCircle(shape, points)) {
        shape.rotation = 0.0f;
        RestartPath(outline, c.x + shape.a, c.y);
        AppendPrimitive(outline, ConicParameters{c.x, c.y, shape.a, shape.a, 0.0f}, PrimitiveCircle);
    } else if (FitEllipse(shape, points)) {
        RestartPath(outline, c.x + shape.a, c.y);
        AppendPrimitive(outline, ConicParameters{c.x, c.y, shape.a, shape.b, shape.rotation}, PrimitiveEllipse);
    } else {
        shape.type = ShapeTypeFreeCurve;
        shape.rotation = 0.0f;
        appendPieces(outline, points, pieces, false);
    }
}

}  // namespace

namespace {

bool isFiniteShape(const ZNGeomShape& shape) {
    bool finite = strokemath::isFinite(shape.center) && std::isfinite(shape.a) && std::isfinite(shape.b) &&
                  std::isfinite(shape.rotation);
    for (const gfx::PathElement& element : shape.elements) {
        for (int k = 0; k < element.pointCount(); ++k)
            finite = finite && strokemath::isFinite(element.points[size_t(k)]);
    }
    return finite;
}

}  // namespace

ZNGeomShape ZNShapeRecognition::Recognize(std::span<geom::Point> points, std::span<const double> timestamps, int mode,
                                          bool shapeRecognition) {
    // A blank record keeps values from the previous stroke out of fields that a branch leaves
    // alone, such as the semi-axes of a line.
    _shape = ZNGeomShape{};
    if (points.empty()) return _shape;
    ZNGeomShape& shape = _shape;
    const size_t last = points.size() - 1;

    // Only a first answer, which the piece lengths and kinds below can still withdraw. The
    // comparison is strict, so ends exactly 80 apart stay open.
    shape.closed = shapeRecognition && strokemath::distance(points[0], points[last]) < kClosedDistance;

    std::vector<StrokeSegment> pieces = SegmentStroke(points, timestamps);
    int straight = 0;
    int curved = 0;
    float totalLength = 0.0f;
    for (StrokeSegment& piece : pieces) {
        if (ClassifySegment(points, piece)) {
            ++straight;
        } else {
            ++curved;
        }
        totalLength += piece.length;
    }
    // A short stroke, and one or two straight pieces, never make a closed shape.
    if (totalLength < kClosedDistance || (curved == 0 && straight <= 2)) shape.closed = false;

    Outline outline;
    // An open stroke is named by its pieces: any curved one makes it a free curve, a single
    // straight one a line, and several straight ones an open polygon, as for an L drawn with two
    // strokes of the pen's direction.
    if (mode == 1 && !shape.closed) {
        shape.center = boundingBoxCenter(points);
        if (curved > 0) {
            shape.type = ShapeTypeFreeCurve;
            shape.rotation = 0.0f;
        } else if (pieces.size() == 1) {
            shape.type = ShapeTypeLine;
            // The line takes its piece's angle, so the later move into the shape's frame turns the
            // outline back by that much.
            shape.rotation = pieces.front().angle;
        } else {
            shape.type = ShapeTypePolygon;
            shape.rotation = 0.0f;
        }
        appendPieces(outline, points, pieces, true);
    } else if (mode == 1) {
        // Cutting and classifying used the last point as drawn; from here on the fits and the
        // outline see the ends joined.
        points[last] = points[0];
        if (curved == 0) {
            fitClosedPolygon(shape, points, pieces);
            // Read after the fit, so that replaced corner points reach the outline.
            const geom::Point start = points[size_t(pieces.front().start)];
            RestartPath(outline, start.x, start.y);
            for (const StrokeSegment& piece : pieces) AppendPrimitive(outline, points, 0, piece.end, PrimitiveLine);
        } else if (straight == 0) {
            fitClosedCurve(shape, outline, points, pieces);
        } else {
            // A closed mix of straight and curved pieces matches no fitted kind; it stays a free
            // curve but keeps its straight pieces as lines.
            shape.type = ShapeTypeFreeCurve;
            shape.rotation = 0.0f;
            shape.center = boundingBoxCenter(points);
            appendPieces(outline, points, pieces, true);
        }
    } else {
        // Outside mode 1 nothing is fitted to a named shape, and even straight pieces are drawn as
        // fitted curves.
        if (shape.closed) points[last] = points[0];
        shape.type = ShapeTypeFreeCurve;
        shape.rotation = 0.0f;
        shape.center = boundingBoxCenter(points);
        appendPieces(outline, points, pieces, false);
    }

    // The outline must be in the record before snapping, which rotates it there, and snapping must
    // come before the frame change, which uses the final rotation.
    shape.elements = std::move(outline);
    shape.count = static_cast<std::int32_t>(shape.elements.size());
    SnapRotation(shape, pieces);
    toShapeFrame(shape);
    // Near a float's limits the fitting's sums overflow. A shape with an infinite or undefined centre, size or
    // outline could never be drawn, hit or moved again, so such a stroke is refused like an empty one.
    if (!isFiniteShape(shape)) _shape = ZNGeomShape{};
    return _shape;
}

void SnapRotation(ZNGeomShape& shape, std::span<const StrokeSegment> segments) {
    if (segments.empty() || !segments.front().isLine) return;
    const float r = shape.rotation;
    constexpr float kPi = std::numbers::pi_v<float>;
    float snapped = r;
    // The targets lie a right angle apart and the tolerance is 15°, so at most one can match. A
    // rotation of 1.4 is 0.17 from π/2 and becomes π/2; 1.2 is 0.37 away and stays.
    for (const float target : {kPi, kPi / 2.0f, 0.0f, -kPi / 2.0f, -kPi}) {
        if (std::fabs(double(target) - double(r)) <= kSnapTolerance) {
            snapped = target;
            break;
        }
    }
    if (snapped == segments.front().angle) return;
    shape.rotation = snapped;
    // The outline already stands at the old rotation, so it turns only by the difference: about
    // 0.17 when 1.4 becomes π/2.
    const double turn = double(snapped) - double(r);
    if (turn != 0.0) rotateOutline(shape.elements, shape.center, turn);
}

void ZNShapeRecognition::FillGeomShape(ZNGeomShape& shape, std::span<geom::Point> points, bool shapeRecognition) {
    Outline outline;
    switch (shape.type) {
        case ShapeTypeCircle:
            // Circles and ellipses are built around the origin from the stored semi-axes; the
            // points are not read and may be empty.
            RestartPath(outline, shape.a, 0.0f);
            AppendPrimitive(outline, ConicParameters{0.0f, 0.0f, shape.a, shape.a, 0.0f}, PrimitiveCircle);
            break;
        case ShapeTypeEllipse:
            RestartPath(outline, shape.a, 0.0f);
            AppendPrimitive(outline, ConicParameters{0.0f, 0.0f, shape.a, shape.b, shape.rotation}, PrimitiveEllipse);
            break;
        case ShapeTypePolygon:
        case ShapeTypeSquare:
        case ShapeTypeRectangle:
        case ShapeTypeTriangle:
            // Without points the shape keeps the outline it has instead of receiving an empty one.
            if (points.empty()) return;
            RestartPath(outline, points[0].x, points[0].y);
            for (size_t i = 1; i < points.size(); ++i) outline.push_back(gfx::PathElement::line(points[i]));
            // The given points do not repeat the first corner, so three points of a closed
            // triangle get two lines above and the third here.
            if (shape.closed) outline.push_back(gfx::PathElement::line(points[0]));
            break;
        case ShapeTypeLine:
            if (points.empty()) return;
            RestartPath(outline, points[0].x, points[0].y);
            // Only the first and last points count; those between them are ignored.
            outline.push_back(gfx::PathElement::line(points.back()));
            break;
        case ShapeTypeLineAlternate:
        case ShapeTypeFreeCurve: {
            if (points.empty()) return;
            // With no timestamps, corners are found from the turning alone. The call also
            // overwrites the engine's last result and, when it closes the stroke, the caller's
            // last point.
            const ZNGeomShape curve = Recognize(points, {}, 0, shapeRecognition);
            shape.type = curve.type;
            shape.elements = curve.elements;
            shape.count = curve.count;
            return;
        }
        default:
            std::fputs("ZNShapeRecognition::FillGeomShape: Unsupported shape type.", stdout);
            // The message has no newline, so a buffered stdout could hold it back without the
            // flush.
            std::fflush(stdout);
            return;
    }
    shape.elements = std::move(outline);
    shape.count = static_cast<std::int32_t>(shape.elements.size());
}

void ZNShapeRecognition::FreeGeomShape(ZNGeomShape& shape) {
    shape.elements.clear();
    // clear() keeps the capacity; this asks for the memory to be given back as well.
    shape.elements.shrink_to_fit();
    shape.count = 0;
}

}  // namespace skemo
