#include "recognition/core/ShapeFitting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "recognition/core/StrokeMath.h"

namespace skemo {

namespace {

using strokemath::cross;
using strokemath::distance;
using strokemath::dot;
using strokemath::normalized;
using strokemath::rotated;

constexpr float kSideTolerance = 0.11f;
constexpr float kApexHeight = 0.866025f;
constexpr double kRightAngle = std::numbers::pi / 2.0;
constexpr double kRightAngleTolerance = static_cast<double>(0.261799f);
constexpr float kCircleBand = 0.18f;
constexpr float kCircleShare = 0.8f;
constexpr float kEllipseShare = 0.7f;

// The corners and sides of a closed polygon stroke, and the one way to move a corner.
class Corners {
public:
    Corners(std::span<geom::Point> points, std::span<const StrokeSegment> pieces) : _points(points), _pieces(pieces) {}

    size_t count() const { return _pieces.size(); }
    geom::Point at(size_t i) const { return _points[size_t(_pieces[i].start)]; }
    float side(size_t i) const { return distance(_points[size_t(_pieces[i].end)], _points[size_t(_pieces[i].start)]); }
    float angle(size_t i) const { return _pieces[i].angle; }

    // A corner belongs to the piece it ends and the piece it starts; corner 0 is the first and the last point.
    void move(size_t i, geom::Point to) {
        _points[size_t(_pieces[(i + count() - 1) % count()].end)] = to;
        _points[size_t(_pieces[i].start)] = to;
    }

    geom::Point mean() const {
        float x = 0.0f;
        float y = 0.0f;
        for (size_t i = 0; i < count(); ++i) {
            x += at(i).x;
            y += at(i).y;
        }
        const auto k = static_cast<float>(count());
        return {x / k, y / k};
    }

private:
    std::span<geom::Point> _points;
    std::span<const StrokeSegment> _pieces;
};

// |value − mean| against the single-precision tolerance 11% of the mean; the triangles include the bound, the
// quadrilateral excludes it.
bool withinInclusive(float value, float mean) {
    return std::fabs(double(value - mean)) <= double(kSideTolerance * mean);
}
bool withinExclusive(float value, float mean) {
    return std::fabs(double(value - mean)) < double(kSideTolerance * mean);
}

// origin + R(θ)(local), the local offset already rounded to single precision.
geom::Point place(geom::Point origin, double theta, geom::Point local) {
    return origin + rotated(local, std::cos(theta), std::sin(theta));
}

void finishPolygon(ZNGeomShape& shape, const Corners& corners, std::uint32_t type, float rotation) {
    shape.type = type;
    shape.rotation = rotation;
    shape.center = corners.mean();
}

// The smallest count of n points whose share, count/n in single precision, is more than `share`: the fitters'
// test of a share, answered for every count at once.
int smallestCountAbove(float share, size_t n) {
    const auto total = static_cast<float>(n);
    int count = std::max(0, static_cast<int>(share * total) - 2);
    while (!(static_cast<float>(count) / total > share)) ++count;
    return count;
}

// The arc cosine of a dot product of unit vectors, which rounding can push just outside [−1, 1].
float clampedArcCosine(float cosine) { return static_cast<float>(std::acos(std::clamp(double(cosine), -1.0, 1.0))); }

}  // namespace

bool FitEquilateralTriangle(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces) {
    if (pieces.size() != 3) return false;
    Corners corners(points, pieces);
    const float d0 = corners.side(0);
    const float d1 = corners.side(1);
    const float d2 = corners.side(2);
    const float m = (d0 + d1 + d2) / 3.0f;
    if (!withinInclusive(d0, m) || !withinInclusive(d1, m) || !withinInclusive(d2, m)) return false;

    const float theta = corners.angle(0);
    const geom::Point v0 = corners.at(0);
    const geom::Point v1 = place(v0, theta, {m, 0.0f});
    float h = -kApexHeight * m;
    if (cross(v1 - v0, corners.at(2) - v0) > 0.0f) h = -h;
    const geom::Point v2 = place(v0, theta, {m / 2.0f, h});

    corners.move(1, v1);
    corners.move(2, v2);
    finishPolygon(shape, corners, ShapeTypeTriangle, theta);
    return true;
}

bool FitIsoscelesTriangle(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces) {
    if (pieces.size() != 3) return false;
    Corners corners(points, pieces);
    // The base side is tried as side 0, 1 and 2 in turn; the legs are the other two sides. The base starts at the
    // corner that is kept, ends at the corner that slides along the base direction, and the apex is the third.
    for (size_t base = 0; base < 3; ++base) {
        const size_t baseEnd = (base + 1) % 3;
        const size_t apex = (base + 2) % 3;
        const float du = corners.side(baseEnd);
        const float dv = corners.side(apex);
        const float leg = (du + dv) / 2.0f;
        if (!withinInclusive(du, leg) || !withinInclusive(dv, leg)) continue;

        const float db = corners.side(base);
        const float theta = corners.angle(base);
        const geom::Point v0 = corners.at(base);
        const geom::Point v1 = place(v0, theta, {db, 0.0f});
        // A base as long as both legs together leaves no height; rounding must not make the radicand negative.
        const float radicand = std::max(0.0f, leg * leg - (db / 2.0f) * (db / 2.0f));
        auto h = static_cast<float>(-std::sqrt(double(radicand)));
        if (cross(v1 - v0, corners.at(apex) - v0) > 0.0f) h = -h;
        const geom::Point top = place(v0, theta, {db / 2.0f, h});

        corners.move(baseEnd, v1);
        corners.move(apex, top);
        finishPolygon(shape, corners, ShapeTypeTriangle, theta);
        return true;
    }
    return false;
}

bool FitTriangle(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces) {
    if (pieces.size() != 3) return false;
    const Corners corners(points, pieces);
    finishPolygon(shape, corners, ShapeTypeTriangle, corners.angle(0));
    return true;
}

bool FitPolygon(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces) {
    if (pieces.empty()) return false;
    const Corners corners(points, pieces);
    finishPolygon(shape, corners, ShapeTypePolygon, corners.angle(0));
    return true;
}

bool FitQuadrilateral(ZNGeomShape& shape, std::span<geom::Point> points, std::span<const StrokeSegment> pieces) {
    if (pieces.size() != 4) return false;
    Corners corners(points, pieces);
    const geom::Point p0 = corners.at(0);
    const geom::Point p1 = corners.at(1);
    const geom::Point p2 = corners.at(2);
    const geom::Point p3 = corners.at(3);

    const float alpha0 = clampedArcCosine(dot(normalized(p3 - p0), normalized(p1 - p0)));
    const float alpha2 = clampedArcCosine(dot(normalized(p1 - p2), normalized(p3 - p2)));
    float alpha = (alpha0 + alpha2) / 2.0f;

    const float d0 = corners.side(0);
    const float d1 = corners.side(1);
    const float d2 = corners.side(2);
    const float d3 = corners.side(3);
    const float m02 = (d0 + d2) / 2.0f;
    const float m13 = (d1 + d3) / 2.0f;
    if (!withinExclusive(d0, m02) || !withinExclusive(d2, m02) || !withinExclusive(d1, m13) ||
        !withinExclusive(d3, m13)) {
        return false;
    }

    const bool rightAngled = std::fabs(double(alpha) - kRightAngle) < kRightAngleTolerance;
    if (rightAngled) alpha = static_cast<float>(kRightAngle);

    const float ms = (m02 + m13) / 2.0f;
    float u = m02;
    float v = m13;
    std::uint32_t type = rightAngled ? ShapeTypeRectangle : ShapeTypePolygon;
    if (withinExclusive(m02, ms) && withinExclusive(m13, ms)) {
        u = v = ms;
        type = rightAngled ? ShapeTypeSquare : ShapeTypePolygon;
    }

    const float theta = corners.angle(0);
    const double cosAlpha = std::cos(double(alpha));
    const double sinAlpha = std::sin(double(alpha));
    const geom::Point c1 = place(p0, theta, {u, 0.0f});
    const float sigma2 = cross(c1 - p0, p2 - p0) > 0.0f ? 1.0f : -1.0f;
    const float sigma3 = cross(c1 - p0, p3 - p0) > 0.0f ? 1.0f : -1.0f;
    const geom::Point c2 =
        place(p0, theta, {static_cast<float>(u * (1.0 + cosAlpha)), static_cast<float>(sigma2 * v * sinAlpha)});
    const geom::Point c3 =
        place(p0, theta, {static_cast<float>(u * cosAlpha), static_cast<float>(sigma3 * v * sinAlpha)});

    corners.move(1, c1);
    corners.move(2, c2);
    corners.move(3, c3);
    finishPolygon(shape, corners, type, theta);
    return true;
}

bool FitCircle(ZNGeomShape& shape, std::span<const geom::Point> points) {
    if (points.empty()) return false;
    const geom::Point c = shape.center;
    float sum = 0.0f;
    for (const geom::Point& p : points) sum += distance(p, c);
    const auto n = static_cast<float>(points.size());
    const float mean = sum / n;
    const float low = mean - kCircleBand * mean;
    const float high = mean + kCircleBand * mean;
    int inBand = 0;
    for (const geom::Point& p : points) {
        const float d = distance(p, c);
        if (low <= d && d <= high) ++inBand;
    }
    if (!(static_cast<float>(inBand) / n > kCircleShare)) return false;
    shape.type = ShapeTypeCircle;
    shape.a = mean;
    return true;
}

bool FitEllipse(ZNGeomShape& shape, std::span<const geom::Point> points) {
    if (points.size() < 2) return false;
    const geom::Point c = shape.center;
    float dmin = distance(points[0], c);
    float dmax = dmin;
    for (const geom::Point& p : points) {
        const float d = distance(p, c);
        dmin = std::min(dmin, d);
        dmax = std::max(dmax, d);
    }
    // The first point is left out of the search for the farthest point: the last point repeats it.
    geom::Point farthest = points.back();
    for (size_t i = 1; i < points.size(); ++i) {
        if (distance(points[i], c) == dmax) {
            farthest = points[i];
            break;
        }
    }
    const auto psi = static_cast<float>(std::atan2(double(c.y - farthest.y), double(c.x - farthest.x)));

    const float dmax2 = dmax * dmax;
    const float dmin2 = dmin * dmin;
    // The arc tangent, sine and cosine of every point make this the engine's most expensive test, so it stops as
    // soon as its answer is certain: when enough points are close, or too few points are left to make enough.
    const int needed = smallestCountAbove(kEllipseShare, points.size());
    int close = 0;
    auto left = static_cast<int>(points.size());
    for (const geom::Point& p : points) {
        --left;
        const float d = distance(p, c);
        const float phi = static_cast<float>(std::atan2(double(p.y - c.y), double(p.x - c.x))) - psi;
        const auto u = static_cast<float>(d * std::sin(double(phi)));
        const auto v = static_cast<float>(d * std::cos(double(phi)));
        const float q = v * v / dmax2 + u * u / dmin2;
        // A point on the centre makes dmin 0 and q NaN or infinite, which never counts as close.
        if (std::fabs(1.0f - q) < 0.5f) ++close;
        if (close >= needed) break;
        if (close + left < needed) return false;
    }
    if (close < needed) return false;
    shape.type = ShapeTypeEllipse;
    shape.a = dmax;
    shape.b = dmin;
    shape.rotation = psi;
    return true;
}

}  // namespace skemo
