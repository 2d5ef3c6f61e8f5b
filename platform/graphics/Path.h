#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"

namespace gfx {

// The kinds of path element. The numbers are stored in documents and must not change.
enum class PathElementType : std::int32_t {
    Move = 0,       // one point: where the new subpath starts
    Line = 1,       // one point: the end point
    Quadratic = 2,  // two points: control point, end point
    Cubic = 3,      // three points: first control point, second control point, end point
    Close = 4,      // no points: closes the current subpath
};

// How many points an element of that kind carries: 1, 1, 2, 3 and 0 for the kinds above, 0 for anything else.
int pointCountForType(PathElementType type);

struct PathElement {
    PathElementType type = PathElementType::Close;
    // Only the first pointCount() entries are meaningful; the rest are zero.
    std::array<geom::Point, 3> points{};

    // The elements the recognition engine builds outlines from.
    static PathElement move(geom::Point p) { return {PathElementType::Move, {p}}; }
    static PathElement line(geom::Point p) { return {PathElementType::Line, {p}}; }
    static PathElement cubic(geom::Point control1, geom::Point control2, geom::Point end) {
        return {PathElementType::Cubic, {control1, control2, end}};
    }

    int pointCount() const { return pointCountForType(type); }
    friend bool operator==(const PathElement& a, const PathElement& b);
};

// The rule that decides which regions of a path are inside: the non-zero winding rule or the even-odd rule.
enum class FillRule { Winding, EvenOdd };

// A mutable path: a sequence of elements in user coordinates (x to the right, y downward). Arcs and ellipses are
// turned into cubic curves as they are added, so that walking the elements only ever meets moves, lines,
// quadratic and cubic curves and closes. Paths are values: copies are independent and compare by their elements.
class Path {
public:
    Path() = default;

    void moveToPoint(geom::Point p);
    // A segment added while no subpath is open starts one at its first point, as if moved there.
    void addLineToPoint(geom::Point p);
    void addQuadCurveToPoint(geom::Point control, geom::Point end);
    void addCurveToPoint(geom::Point control1, geom::Point control2, geom::Point end);
    // Closes the current subpath; does nothing when no subpath is open.
    void closeSubpath();

    // An arc of the circle about `center`, from angle `startAngle` to `endAngle` (radians; angle 0 points along
    // +x and the point at angle a is center + radius·(cos a, sin a)). With `clockwise` false the angle grows from
    // start to end, with `clockwise` true it falls; on a y-down screen a growing angle turns clockwise. A sweep of
    // more than a full turn is drawn as one full turn. The arc is joined to an open subpath by a line, or starts
    // a new subpath; it is stored as cubic curves of at most a quarter turn each.
    void addArc(geom::Point center, float radius, float startAngle, float endAngle, bool clockwise);
    // A rounded corner: the arc of `radius` tangent to the line from the current point to `tangent1` and to the
    // line from `tangent1` to `tangent2`, joined to the current point by a line. When the three points are in one
    // line or the radius is 0, a line to `tangent1`. Without a current point, a move to `tangent1`.
    void addArcToPoint(geom::Point tangent1, geom::Point tangent2, float radius);
    // A closed ellipse inscribed in the rectangle: a move, four cubic curves and a close, starting at the
    // rectangle's right middle and running with growing angle. A null rectangle adds nothing.
    void addEllipseInRect(const geom::Rect& rect);
    // A closed rectangle: a move to the origin corner, three lines and a close. A null rectangle adds nothing.
    void addRect(const geom::Rect& rect);
    // A closed rectangle with corners rounded by `radius`: a move to the top edge `radius` in from the left,
    // four corner arcs and a close. A null rectangle adds nothing.
    void addRoundedRect(const geom::Rect& rect, float radius);
    // Appends every element of `other`, each point mapped through `transform`.
    void addPath(const Path& other, const geom::AffineTransform& transform = geom::AffineTransform::identity());
    // Appends one element as it is; the element walk's counterpart for building a path from stored elements.
    void addElement(const PathElement& element);

    // A copy with every point mapped through the transform.
    Path transformed(const geom::AffineTransform& transform) const;

    bool isEmpty() const { return _elements.empty(); }
    std::size_t elementCount() const { return _elements.size(); }
    std::span<const PathElement> elements() const { return _elements; }
    // The end of the last element; for a close, the start of the subpath it closed. (0, 0) for an empty path.
    geom::Point currentPoint() const;

    // The bounding box of every point, control points included; the null rectangle for an empty path.
    geom::Rect boundingBox() const;
    // The tight bounding box of the path as drawn: end points and the true extrema of every curve, control
    // points excluded. The null rectangle for an empty path.
    geom::Rect pathBoundingBox() const;
    // Whether the point lies inside the filled area, open subpaths taken as closed.
    bool containsPoint(geom::Point p, FillRule rule = FillRule::Winding) const;

    // Calls `visit(from, to)` for each straight piece of the path, curves flattened to within `tolerance`
    // points, every subpath closed. This is what containment tests and other outline walks build on.
    template <typename Visit>
    void forEachFlattenedSegment(float tolerance, Visit&& visit) const;

    friend bool operator==(const Path& a, const Path& b) = default;

private:
    void ensureSubpath(geom::Point p);
    void flatten(float tolerance, std::vector<geom::Point>& points, std::vector<std::size_t>& subpathEnds) const;

    std::vector<PathElement> _elements;
    // Whether the last element leaves a subpath open that a segment may continue, and where that subpath began.
    bool _subpathOpen = false;
    geom::Point _subpathStart;
};

template <typename Visit>
void Path::forEachFlattenedSegment(float tolerance, Visit&& visit) const {
    std::vector<geom::Point> points;
    std::vector<std::size_t> ends;
    flatten(tolerance, points, ends);
    std::size_t begin = 0;
    for (const std::size_t end : ends) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t next = (i + 1 < end) ? i + 1 : begin;
            if (end - begin > 1) visit(points[i], points[next]);
        }
        begin = end;
    }
}

}  // namespace gfx
