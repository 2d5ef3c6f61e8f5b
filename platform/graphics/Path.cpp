/*
 * Builds paths as a list of move, line, quadratic, cubic and close elements, and measures,
 * flattens and hit-tests them. The builders here all end in addElement, which appends and keeps
 * _subpathOpen and _subpathStart in step with the list; arcs, ellipses and rectangles are reduced
 * to lines and cubics on the way. An element holds no start point, so the queries walk the list
 * from the front and carry the current point and the subpath's start along. containsPoint counts
 * crossings of the flattened segments.
 */
#include "platform/graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

namespace {

using geom::Point;

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;
// The distance of a quarter ellipse's control points from its end points, relative to the radius.
constexpr double kQuarterKappa = 0.5522847498307936;

// Starts inside out, so the first point added sets all four sides. With no point it gives the null
// rectangle, with a single point one of zero size.
struct Bounds {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;

    void add(double x, double y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    void add(Point p) { add(p.x, p.y); }
    geom::Rect rect() const {
        if (minX > maxX) return geom::Rect::null();
        return {float(minX), float(minY), float(maxX - minX), float(maxY - minY)};
    }
};

// At t = 1 the first three terms vanish and the result is exactly p3, which lets flatten end a
// curve on its stored end point.
double cubicAt(double p0, double p1, double p2, double p3, double t) {
    const double u = 1.0 - t;
    return u * u * u * p0 + 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t * p3;
}

double quadraticAt(double p0, double p1, double p2, double t) {
    const double u = 1.0 - t;
    return u * u * p0 + 2.0 * u * t * p1 + t * t * p2;
}

// The parameters in (0, 1) where one coordinate of a cubic has a zero derivative.
int cubicExtrema(double p0, double p1, double p2, double p3, double out[2]) {
    // The derivative divided by 3 is a·t² + b·t + c.
    const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    const double b = 2.0 * (p0 - 2.0 * p1 + p2);
    const double c = p1 - p0;
    int n = 0;
    auto keep = [&](double t) {
        if (t > 0.0 && t < 1.0) out[n++] = t;
    };
    // The derivative is linear here. For 0, 1, 1, 0: a = 0, b = -2, c = 1, so t = 0.5, where the
    // cubic reaches 0.75.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12) keep(-c / b);
        return n;
    }
    const double disc = b * b - 4.0 * a * c;
    // A negative discriminant means the coordinate never turns back. A zero one gives the same t
    // twice, which still fits in `out` and does not change the bounds.
    if (disc < 0.0) return 0;
    const double root = std::sqrt(disc);
    keep((-b + root) / (2.0 * a));
    keep((-b - root) / (2.0 * a));
    return n;
}

// The number of straight pieces that keeps a curve with second differences of length `dd` within `tolerance`.
int pieceCount(double dd, double factor, float tolerance) {
    // The gap between curve and chord shrinks with the square of the piece count, hence the root.
    // A quadratic with dd = 200, factor 0.25 and tolerance 0.01 needs sqrt(5000), about 70.7, so
    // 71 pieces. The floor of 1e-6 keeps a zero or negative tolerance from breaking the division.
    const double n = std::ceil(std::sqrt(factor * dd / std::max(double(tolerance), 1e-6)));
    // At least one piece, so that the end point is always produced; at the cap of 1024 the
    // tolerance may no longer be met.
    return int(std::clamp(n, 1.0, 1024.0));
}

double length(Point a, Point b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// Zero when b is midway between a and c. It is half a quadratic's second derivative, and a sixth
// of a cubic's at either end, which is where the factors 0.25 and 0.75 in flatten come from.
Point secondDifference(Point a, Point b, Point c) {
    return {float(double(a.x) - 2.0 * b.x + c.x), float(double(a.y) - 2.0 * b.y + c.y)};
}

}  // namespace

// How many entries of an element's points are in use; the last of them is where the segment ends,
// as currentPoint relies on.
int pointCountForType(PathElementType type) {
    switch (type) {
        case PathElementType::Move:
        case PathElementType::Line:
            return 1;
        case PathElementType::Quadratic:
            return 2;
        case PathElementType::Cubic:
            return 3;
        case PathElementType::Close:
            break;
    }
    return 0;
}

// Only the points in use are compared, so leftovers in the unused entries do not make elements
// differ.
bool operator==(const PathElement& a, const PathElement& b) {
    if (a.type != b.type) return false;
    const int n = a.pointCount();
    return std::equal(a.points.begin(), a.points.begin() + n, b.points.begin());
}

// Gives a segment a subpath to belong to. On an empty path it starts at the point passed in: a
// line then has no length, and a curve starts at its first control point.
void Path::ensureSubpath(Point p) {
    if (_subpathOpen) return;
    // After a close, a segment continues from the start of the subpath that was closed.
    moveToPoint(_elements.empty() ? p : _subpathStart);
}

void Path::moveToPoint(Point p) { addElement({PathElementType::Move, {p}}); }

void Path::addLineToPoint(Point p) {
    ensureSubpath(p);
    addElement({PathElementType::Line, {p}});
}

void Path::addQuadCurveToPoint(Point control, Point end) {
    ensureSubpath(control);
    addElement({PathElementType::Quadratic, {control, end}});
}

void Path::addCurveToPoint(Point control1, Point control2, Point end) {
    ensureSubpath(control1);
    addElement({PathElementType::Cubic, {control1, control2, end}});
}

// With no open subpath there is nothing to close, so repeated calls add one close element only.
void Path::closeSubpath() {
    if (!_subpathOpen) return;
    addElement({PathElementType::Close, {}});
}

// Appends the element as it is, without supplying a missing move. A segment appended this way
// after a close opens a subpath while _subpathStart keeps its value, and flatten likewise resumes
// from the closed subpath's start.
void Path::addElement(const PathElement& element) {
    PathElement e{element.type, {}};
    const int n = e.pointCount();
    std::copy(element.points.begin(), element.points.begin() + n, e.points.begin());
    _elements.push_back(e);
    switch (e.type) {
        case PathElementType::Move:
            _subpathOpen = true;
            _subpathStart = e.points[0];
            break;
        case PathElementType::Close:
            _subpathOpen = false;
            break;
        case PathElementType::Line:
        case PathElementType::Quadratic:
        case PathElementType::Cubic:
            _subpathOpen = true;
            break;
    }
}

void Path::addArc(Point center, float radius, float startAngle, float endAngle, bool clockwise) {
    double sweep = double(endAngle) - double(startAngle);
    // Brings the sweep round to the requested direction, where clockwise means decreasing angles.
    // From 0 to -π/2 and not clockwise it becomes 3π/2. A sweep already in that direction is kept,
    // up to one full turn.
    if (!clockwise && sweep < 0.0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
    if (clockwise && sweep > 0.0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);

    const double cx = center.x, cy = center.y, r = radius;
    auto at = [&](double angle) { return Point{float(cx + r * std::cos(angle)), float(cy + r * std::sin(angle))}; };

    const Point first = at(startAngle);
    // An open subpath is joined to the arc by a line. After a close the arc starts a subpath of
    // its own, not one from the closed start.
    if (_subpathOpen) {
        addLineToPoint(first);
    } else {
        moveToPoint(first);
    }
    // Quarter turns split exactly, so a full circle is four curves; the small slack absorbs rounding of 2π.
    const int pieces = std::max(1, int(std::ceil(std::abs(sweep) / kQuarterTurn - 1e-6)));
    // An arc without sweep still leaves its first point in the path, as a line or a move.
    if (sweep == 0.0) return;
    const double step = sweep / pieces;
    // The length of the control handles; a quarter turn gives 0.5523 times the radius, matching
    // kQuarterKappa. It is negative for a clockwise step, which turns the handles round, so the
    // formulas below serve both directions.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0) * r;
    double a0 = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const double a1 = a0 + step;
        const Point p0 = at(a0), p3 = at(a1);
        const Point c1{float(p0.x - k * std::sin(a0)), float(p0.y + k * std::cos(a0))};
        const Point c2{float(p3.x + k * std::sin(a1)), float(p3.y - k * std::cos(a1))};
        addCurveToPoint(c1, c2, p3);
        a0 = a1;
    }
}

// Rounds the corner at tangent1 between the lines to the current point and to tangent2. The path
// ends where the arc touches the second line, not at tangent2.
void Path::addArcToPoint(Point tangent1, Point tangent2, float radius) {
    if (!_subpathOpen) {
        moveToPoint(tangent1);
        return;
    }
    const Point p0 = currentPoint();
    const double ax = double(p0.x) - tangent1.x, ay = double(p0.y) - tangent1.y;
    const double bx = double(tangent2.x) - tangent1.x, by = double(tangent2.y) - tangent1.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // The cross product is la * lb times the sine of the corner's angle, so the last test finds
    // lines that are practically parallel whatever their lengths. No circle can be fitted there,
    // and the corner stays sharp.
    if (!(radius > 0.0f) || la == 0.0 || lb == 0.0 || std::abs(cross) < 1e-9 * la * lb) {
        addLineToPoint(tangent1);
        return;
    }
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    // Rounding can push the dot product just past 1, where acos would give NaN. For a right angle
    // and radius 10, reach is 10 and toCentre about 14.14.
    const double between = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0));
    // The tangent points lie this far from the corner along each line; the centre lies on the bisector.
    const double reach = radius / std::tan(between / 2.0);
    const double bisectorLength = std::hypot(ux + vx, uy + vy);
    const double toCentre = radius / std::sin(between / 2.0);
    const double cx = tangent1.x + (ux + vx) / bisectorLength * toCentre;
    const double cy = tangent1.y + (uy + vy) / bisectorLength * toCentre;
    const double sx = tangent1.x + ux * reach, sy = tangent1.y + uy * reach;
    const double ex = tangent1.x + vx * reach, ey = tangent1.y + vy * reach;
    const double start = std::atan2(sy - cy, sx - cx);
    const double end = std::atan2(ey - cy, ex - cx);
    // Takes the short way round. From 170° to -170° the difference is -340°, which becomes 20°;
    // its sign then picks the direction, so addArc leaves the sweep alone.
    double sweep = end - start;
    if (sweep > std::numbers::pi) sweep -= kTwoPi;
    if (sweep < -std::numbers::pi) sweep += kTwoPi;
    // addArc also draws the straight part, from the current point to the first tangent point.
    addArc({float(cx), float(cy)}, radius, float(start), float(start + sweep), sweep < 0.0);
}

// Four quarter curves from the rightmost point, in a subpath of their own. A 100 by 50 rectangle
// at the origin starts at (100, 25), with handles of about 27.6 across and 13.8 down.
void Path::addEllipseInRect(const geom::Rect& rect) {
    if (rect.isNull()) return;
    const double cx = rect.midX(), cy = rect.midY();
    const double rx = rect.width() / 2.0, ry = rect.height() / 2.0;
    const double kx = rx * kQuarterKappa, ky = ry * kQuarterKappa;
    auto pt = [](double x, double y) { return Point{float(x), float(y)}; };
    moveToPoint(pt(cx + rx, cy));
    addCurveToPoint(pt(cx + rx, cy + ky), pt(cx + kx, cy + ry), pt(cx, cy + ry));
    addCurveToPoint(pt(cx - kx, cy + ry), pt(cx - rx, cy + ky), pt(cx - rx, cy));
    addCurveToPoint(pt(cx - rx, cy - ky), pt(cx - kx, cy - ry), pt(cx, cy - ry));
    addCurveToPoint(pt(cx + kx, cy - ry), pt(cx + rx, cy - ky), pt(cx + rx, cy));
    closeSubpath();
}

void Path::addRect(const geom::Rect& rect) {
    if (rect.isNull()) return;
    moveToPoint({rect.minX(), rect.minY()});
    addLineToPoint({rect.maxX(), rect.minY()});
    addLineToPoint({rect.maxX(), rect.maxY()});
    addLineToPoint({rect.minX(), rect.maxY()});
    closeSubpath();
}

// Starts past the first corner, so each addArcToPoint has its current point on the edge leading to
// its corner. With 100 by 60 at the origin and radius 10, it runs from (10, 0) to (90, 0), then
// round to (100, 10). Radius 0 gives a plain rectangle; the radius is not limited to half a side.
void Path::addRoundedRect(const geom::Rect& r, float radius) {
    if (r.isNull()) return;
    moveToPoint({r.minX() + radius, r.minY()});
    addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, radius);
    addArcToPoint({r.maxX(), r.maxY()}, {r.minX(), r.maxY()}, radius);
    addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.minY()}, radius);
    addArcToPoint({r.minX(), r.minY()}, {r.maxX(), r.minY()}, radius);
    closeSubpath();
}

void Path::addPath(const Path& other, const geom::AffineTransform& transform) {
    const bool identity = transform.isIdentity();
    // Copy first: `other` may be this path.
    const std::vector<PathElement> source = other._elements;
    for (PathElement e : source) {
        if (!identity) {
            // Transforming the control points transforms the whole curve exactly, as Bézier curves
            // are preserved by affine maps.
            for (int i = 0; i < e.pointCount(); ++i) e.points[size_t(i)] = transform.apply(e.points[size_t(i)]);
        }
        addElement(e);
    }
}

Path Path::transformed(const geom::AffineTransform& transform) const {
    Path result;
    result.addPath(*this, transform);
    return result;
}

// Found by walking the whole path, so the cost grows with its length. After a close it is the
// start of the closed subpath; an empty path gives a default point.
Point Path::currentPoint() const {
    Point start, current;
    for (const PathElement& e : _elements) {
        if (e.type == PathElementType::Close) {
            current = start;
            continue;
        }
        const int n = e.pointCount();
        if (n == 0) continue;
        current = e.points[size_t(n - 1)];
        if (e.type == PathElementType::Move) start = current;
    }
    return current;
}

// Includes control points, so it encloses the curves but can be larger than they are;
// pathBoundingBox gives the tight box.
geom::Rect Path::boundingBox() const {
    Bounds b;
    for (const PathElement& e : _elements) {
        for (int i = 0; i < e.pointCount(); ++i) b.add(e.points[size_t(i)]);
    }
    return b.rect();
}

geom::Rect Path::pathBoundingBox() const {
    Bounds b;
    Point current, start;
    for (const PathElement& e : _elements) {
        const auto& p = e.points;
        switch (e.type) {
            case PathElementType::Move:
                start = current = p[0];
                b.add(current);
                break;
            case PathElementType::Line:
                b.add(p[0]);
                current = p[0];
                break;
            case PathElementType::Quadratic: {
                b.add(p[1]);
                const double px[3] = {current.x, p[0].x, p[1].x};
                const double py[3] = {current.y, p[0].y, p[1].y};
                // Each coordinate turns where its derivative is zero. For 0, 100, 0 that is t =
                // -100 / -200 = 0.5, with the value 50, half the control point's. An even change
                // has no turn and is skipped.
                for (const double* c : {px, py}) {
                    const double denom = c[0] - 2.0 * c[1] + c[2];
                    if (std::abs(denom) < 1e-12) continue;
                    const double t = (c[0] - c[1]) / denom;
                    if (t > 0.0 && t < 1.0) {
                        b.add(quadraticAt(px[0], px[1], px[2], t), quadraticAt(py[0], py[1], py[2], t));
                    }
                }
                current = p[1];
                break;
            }
            case PathElementType::Cubic: {
                b.add(p[2]);
                const double px[4] = {current.x, p[0].x, p[1].x, p[2].x};
                const double py[4] = {current.y, p[0].y, p[1].y, p[2].y};
                // The whole point at each turn is added; it lies on the curve, so its other
                // coordinate cannot widen the box wrongly.
                for (const double* c : {px, py}) {
                    double ts[2];
                    const int n = cubicExtrema(c[0], c[1], c[2], c[3], ts);
                    for (int i = 0; i < n; ++i) {
                        b.add(cubicAt(px[0], px[1], px[2], px[3], ts[i]), cubicAt(py[0], py[1], py[2], py[3], ts[i]));
                    }
                }
                current = p[2];
                break;
            }
            case PathElementType::Close:
                current = start;
                break;
        }
    }
    return b.rect();
}

// Appends to both vectors without clearing them. Each entry in subpathEnds is the index just past
// a subpath's last point, counted from the front of `points`. A rectangle adds four points and one
// end: the closing edge is not stored, and closed and open subpaths look alike.
void Path::flatten(float tolerance, std::vector<Point>& points, std::vector<std::size_t>& subpathEnds) const {
    bool open = false;
    Point start, current;
    auto endSubpath = [&] {
        if (open) subpathEnds.push_back(points.size());
        open = false;
    };
    auto begin = [&](Point p) {
        endSubpath();
        points.push_back(p);
        start = current = p;
        open = true;
    };
    for (const PathElement& e : _elements) {
        const auto& p = e.points;
        // A segment with no open subpath, as after a close, needs its start point put in first.
        if (e.type != PathElementType::Move && e.type != PathElementType::Close && !open) begin(current);
        switch (e.type) {
            case PathElementType::Move:
                begin(p[0]);
                break;
            case PathElementType::Line:
                points.push_back(p[0]);
                current = p[0];
                break;
            case PathElementType::Quadratic: {
                const Point d = secondDifference(current, p[0], p[1]);
                const int n = pieceCount(length(d, {}), 0.25, tolerance);
                // Starts at 1 because the curve's start is already in `points`; the last t is
                // exactly 1.
                for (int i = 1; i <= n; ++i) {
                    const double t = double(i) / n;
                    points.push_back({float(quadraticAt(current.x, p[0].x, p[1].x, t)),
                                      float(quadraticAt(current.y, p[0].y, p[1].y, t))});
                }
                current = p[1];
                break;
            }
            case PathElementType::Cubic: {
                // A cubic's second derivative runs evenly between its values at the two ends, so
                // the larger one bounds it everywhere.
                const double dd = std::max(length(secondDifference(current, p[0], p[1]), {}),
                                           length(secondDifference(p[0], p[1], p[2]), {}));
                const int n = pieceCount(dd, 0.75, tolerance);
                for (int i = 1; i <= n; ++i) {
                    const double t = double(i) / n;
                    points.push_back({float(cubicAt(current.x, p[0].x, p[1].x, p[2].x, t)),
                                      float(cubicAt(current.y, p[0].y, p[1].y, p[2].y, t))});
                }
                current = p[2];
                break;
            }
            case PathElementType::Close:
                endSubpath();
                current = start;
                break;
        }
    }
    endSubpath();
}

bool Path::containsPoint(Point p, FillRule rule) const {
    if (_elements.empty()) return false;
    const geom::Rect box = boundingBox();
    // A cheap way out before flattening: the curves cannot leave the box of their control points.
    if (p.x < box.minX() || p.x > box.maxX() || p.y < box.minY() || p.y > box.maxY()) return false;
    int winding = 0;
    int crossings = 0;
    forEachFlattenedSegment(0.01f, [&](Point a, Point b) {
        // A crossing counts where the segment passes the horizontal line through p, to the right of p; each
        // segment owns its lower end but not its upper end, so a vertex on the line counts once.
        const bool upward = a.y <= p.y && b.y > p.y;
        const bool downward = b.y <= p.y && a.y > p.y;
        if (!upward && !downward) return;
        // Positive when p is to the left of an upward segment. From (10, 0) to (10, 10) with p =
        // (5, 5) it is 50, so the crossing counts. A point exactly on the segment gives 0 and does
        // not count, so a rectangle holds its minX edge but not its maxX edge.
        const double side = (double(b.x) - a.x) * (double(p.y) - a.y) - (double(p.x) - a.x) * (double(b.y) - a.y);
        if (upward && side > 0.0) {
            ++winding;
            ++crossings;
        } else if (downward && side < 0.0) {
            --winding;
            ++crossings;
        }
    });
    // Inside two nested loops of the same direction the winding is 2 and the crossings are 2:
    // inside by winding, outside by the other rule.
    return rule == FillRule::Winding ? winding != 0 : (crossings % 2) != 0;
}

}  // namespace gfx
