#include "model/OutlineCrossing.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace skemo {

namespace {

// v × w as the crossing search defines it: v.y·w.x − v.x·w.y.
float cross(geom::Point v, geom::Point w) { return v.y * w.x - v.x * w.y; }
float dot(geom::Point v, geom::Point w) { return v.x * w.x + v.y * w.y; }
geom::Point scaled(geom::Point v, float k) { return {v.x * k, v.y * k}; }

float distance(geom::Point p, geom::Point q) {
    if (p == q) return 0.0f;
    return std::hypot(p.x - q.x, p.y - q.y);
}

// The segment being intersected: its ends, length and unit direction.
struct Segment {
    geom::Point a;
    geom::Point b;
    float length = 0.0f;
    geom::Point u;
};

// A straight piece from p0 to p1. The vertex at p0 belongs to the piece that ends there, so t must be above 0;
// a crossing exactly at the segment's start is not counted either.
void crossStraightPiece(const Segment& seg, geom::Point p0, geom::Point p1, std::vector<geom::Point>& found) {
    const float length = distance(p0, p1);
    if (length == 0.0f) return;
    const geom::Point d = scaled(p1 - p0, 1.0f / length);
    const float denominator = cross(d, seg.u);
    if (denominator == 0.0f) return;
    const geom::Point fromStart = seg.a - p0;
    const float t = cross(fromStart, seg.u) / denominator;
    const float s = cross(fromStart, d) / denominator;
    if (t > 0.0f && t <= length && s > 0.0f && s <= seg.length) found.push_back(p0 + scaled(d, t));
}

// The signed distance of p from the segment's line.
float lineDistance(const Segment& seg, geom::Point p) { return seg.u.x * (p.y - seg.a.y) - seg.u.y * (p.x - seg.a.x); }

// Keeps the curve point at parameter t when it lies on the curve and within the segment.
void acceptCurvePoint(const Segment& seg, float t, geom::Point x, std::vector<geom::Point>& found) {
    if (std::isnan(t) || t < 0.0f || t > 1.0f) return;
    const float s = dot(seg.b - x, seg.u) / seg.length;
    if (s >= 0.0f && s <= 1.0f) found.push_back(x);
}

geom::Point cubicPoint(geom::Point p0, geom::Point c1, geom::Point c2, geom::Point p3, float t) {
    const float mt = 1.0f - t;
    const auto mt3 = static_cast<float>(std::pow(static_cast<double>(mt), 3.0));
    const auto t3 = static_cast<float>(std::pow(static_cast<double>(t), 3.0));
    const float w1 = 3.0f * t * mt * mt;
    const float w2 = 3.0f * t * t * mt;
    return {mt3 * p0.x + w1 * c1.x + w2 * c2.x + t3 * p3.x, mt3 * p0.y + w1 * c1.y + w2 * c2.y + t3 * p3.y};
}

// A cubic piece: the roots of its control points' distance polynomial are where it meets the segment's line.
// A piece whose polynomial has no cubic term gives no crossing here.
void crossCubicPiece(const Segment& seg, geom::Point p0, geom::Point c1, geom::Point c2, geom::Point p3,
                     std::vector<geom::Point>& found) {
    const float d0 = lineDistance(seg, p0);
    const float d1 = lineDistance(seg, c1);
    const float d2 = lineDistance(seg, c2);
    const float d3 = lineDistance(seg, p3);
    // The curve lies within the hull of its control points: when they all lie strictly on one side of the
    // segment's line, so does the curve, and there is nothing to solve.
    if ((d0 > 0 && d1 > 0 && d2 > 0 && d3 > 0) || (d0 < 0 && d1 < 0 && d2 < 0 && d3 < 0)) return;
    const float a3 = -d0 + 3.0f * d1 - 3.0f * d2 + d3;
    if (a3 == 0.0f) return;
    const float a2 = 3.0f * d0 - 6.0f * d1 + 3.0f * d2;
    const float a1 = 3.0f * (d1 - d0);
    const CubicRoots roots = solveCubic(a2 / a3, a1 / a3, d0 / a3);
    for (std::size_t i = 0; i < roots.count; ++i) {
        const float t = roots.roots[i];
        if (std::isnan(t)) continue;
        acceptCurvePoint(seg, t, cubicPoint(p0, c1, c2, p3, t), found);
    }
}

// A quadratic piece is the cubic whose control points lie two thirds of the way from each end towards its one
// control point. That cubic's distance polynomial has no cubic term, so its roots come from the quadratic
// formula (in the form that does not cancel) rather than from the cubic solver.
void crossQuadraticPiece(const Segment& seg, geom::Point p0, geom::Point c, geom::Point p2,
                         std::vector<geom::Point>& found) {
    const double d0 = lineDistance(seg, p0);
    const double d1 = lineDistance(seg, c);
    const double d2 = lineDistance(seg, p2);
    if ((d0 > 0 && d1 > 0 && d2 > 0) || (d0 < 0 && d1 < 0 && d2 < 0)) return;
    const double qa = d0 - 2.0 * d1 + d2;
    const double qb = 2.0 * (d1 - d0);
    const double qc = d0;
    double roots[2];
    int count = 0;
    if (qa == 0.0) {
        if (qb == 0.0) return;
        roots[count++] = -qc / qb;
    } else {
        const double discriminant = qb * qb - 4.0 * qa * qc;
        if (discriminant < 0.0) return;
        const double q = -0.5 * (qb + std::copysign(std::sqrt(discriminant), qb));
        roots[count++] = q / qa;
        if (q != 0.0) roots[count++] = qc / q;
    }
    const geom::Point c1 = p0 + scaled(c - p0, 2.0f / 3.0f);
    const geom::Point c2 = p2 + scaled(c - p2, 2.0f / 3.0f);
    for (int i = 0; i < count; ++i) {
        const auto t = static_cast<float>(roots[i]);
        acceptCurvePoint(seg, t, cubicPoint(p0, c1, c2, p2, t), found);
    }
}

}  // namespace

CubicRoots solveCubic(float a, float b, float c) {
    CubicRoots result;
    const float q = (a * a - 3.0f * b) / 9.0f;
    const float r = (2.0f * a * a * a - 9.0f * a * b + 27.0f * c) / 54.0f;
    const float q3 = q * q * q;
    const double third = static_cast<double>(a) / 3.0;
    if (q3 <= r * r) {
        const double sign = r > 0.0f ? 1.0 : (r < 0.0f ? -1.0 : 0.0);
        const double magnitude = std::fabs(static_cast<double>(r)) + std::sqrt(static_cast<double>(r * r - q3));
        const double s = -sign * std::pow(magnitude, static_cast<double>(0.33333334f));
        const double t = s != 0.0 ? static_cast<double>(q) / s : 0.0;
        result.roots[0] = static_cast<float>(s + t - third);
        result.count = 1;
        return result;
    }
    const double phi = std::acos(static_cast<double>(r) / std::sqrt(static_cast<double>(q3)));
    const double scale = -2.0 * std::sqrt(static_cast<double>(q));
    constexpr double twoPi = 2.0 * std::numbers::pi;
    result.roots[0] = static_cast<float>(scale * std::cos(phi / 3.0) - third);
    result.roots[1] = static_cast<float>(scale * std::cos((phi + twoPi) / 3.0) - third);
    result.roots[2] = static_cast<float>(scale * std::cos((phi - twoPi) / 3.0) - third);
    result.count = 3;
    return result;
}

OutlineCrossing lineIntesectsBezier(const gfx::Path& outline, geom::Point position, geom::Point a, geom::Point b) {
    OutlineCrossing result;
    result.intersection = position;
    Segment seg{a, b, distance(a, b), {}};
    if (seg.length == 0.0f) return result;
    seg.u = scaled(b - a, 1.0f / seg.length);

    std::vector<geom::Point> found;
    geom::Point current;
    geom::Point subpathStart;
    for (const gfx::PathElement& element : outline.elements()) {
        const auto& pts = element.points;
        switch (element.type) {
            case gfx::PathElementType::Move:
                current = subpathStart = pts[0];
                break;
            case gfx::PathElementType::Line:
                crossStraightPiece(seg, current, pts[0], found);
                current = pts[0];
                break;
            case gfx::PathElementType::Close:
                // A close runs back to where its own subpath began.
                crossStraightPiece(seg, current, subpathStart, found);
                current = subpathStart;
                break;
            case gfx::PathElementType::Quadratic:
                crossQuadraticPiece(seg, current, pts[0], pts[1], found);
                current = pts[1];
                break;
            case gfx::PathElementType::Cubic:
                crossCubicPiece(seg, current, pts[0], pts[1], pts[2], found);
                current = pts[2];
                break;
        }
    }
    if (found.empty()) return result;

    const geom::Point reference = distance(position, a) < distance(position, b) ? b : a;
    geom::Point best = found.front();
    float bestDistance = distance(best, reference);
    for (std::size_t i = 1; i < found.size(); ++i) {
        const float d = distance(found[i], reference);
        if (d < bestDistance) {
            best = found[i];
            bestDistance = d;
        }
    }
    result.intesects = true;
    result.intersection = best;
    return result;
}

}  // namespace skemo
