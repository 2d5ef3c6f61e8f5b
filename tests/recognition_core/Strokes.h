#pragma once

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry/Point.h"
#include "platform/graphics/Path.h"
#include "recognition/core/StrokeSegment.h"
#include "recognition/core/StrokeSegmentation.h"
#include "recognition/core/ZNGeomShape.h"

// Stroke builders and checks shared by the recognition tests.
namespace strokes {

using geom::Point;

// Points every `spacing` along the polyline through the vertices, the last vertex included.
inline std::vector<Point> polyline(const std::vector<Point>& vertices, float spacing = 8.0f) {
    std::vector<Point> out{vertices.front()};
    for (size_t v = 1; v < vertices.size(); ++v) {
        const Point a = vertices[v - 1];
        const Point b = vertices[v];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const int steps = std::max(1, static_cast<int>(std::lround(length / spacing)));
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

// `count` points on the circle about `center` from angle `from` to angle `to` (radians), both ends included.
inline std::vector<Point> arc(Point center, float radius, double from, double to, int count) {
    std::vector<Point> out;
    for (int i = 0; i < count; ++i) {
        const double a = from + (to - from) * i / (count - 1);
        out.push_back({center.x + radius * float(std::cos(a)), center.y + radius * float(std::sin(a))});
    }
    return out;
}

// A closed polygon stroke made only of its corners, with the closing point and one straight piece per side,
// as the polygon fitters receive it.
struct ClosedPolygon {
    std::vector<Point> points;
    std::vector<skemo::StrokeSegment> pieces;
};

inline ClosedPolygon closedPolygon(const std::vector<Point>& corners) {
    ClosedPolygon p;
    p.points = corners;
    p.points.push_back(corners.front());
    for (int i = 0; i < int(corners.size()); ++i) {
        skemo::StrokeSegment piece{i, i + 1};
        skemo::ClassifySegment(p.points, piece);
        p.pieces.push_back(piece);
    }
    return p;
}

inline float distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

inline bool isFinite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline bool allFinite(const skemo::ZNGeomShape& shape) {
    if (!isFinite(shape.center) || !std::isfinite(shape.a) || !std::isfinite(shape.b) ||
        !std::isfinite(shape.rotation)) {
        return false;
    }
    for (const gfx::PathElement& e : shape.elements) {
        for (int k = 0; k < e.pointCount(); ++k) {
            if (!isFinite(e.points[size_t(k)])) return false;
        }
    }
    return true;
}

// Reads a stroke fixture: a JSON array of [x, y] pairs, as the tool takes it.
std::vector<Point> loadFixture(const std::string& name);

}  // namespace strokes
