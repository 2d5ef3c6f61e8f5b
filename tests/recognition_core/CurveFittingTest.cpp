#include <gtest/gtest.h>

#include <numbers>

#include "recognition/core/CurveFitting.h"
#include "tests/recognition_core/Strokes.h"

using geom::Point;
using gfx::PathElement;
using gfx::PathElementType;
using skemo::AppendPrimitive;
using skemo::ConicParameters;
using skemo::FitCurve;
using skemo::Outline;

namespace {

void expectNear(Point actual, Point expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Whether p lies on the segment from a to b.
bool onSegment(Point p, Point a, Point b) {
    return std::fabs(strokes::distance(a, p) + strokes::distance(p, b) - strokes::distance(a, b)) < 1e-3f;
}

}  // namespace

TEST(ConicPrimitiveTest, CircleIsFourQuarterArcs) {
    Outline path;
    skemo::RestartPath(path, 10, 0);
    AppendPrimitive(path, ConicParameters{0, 0, 10, 10, 0}, skemo::PrimitiveCircle);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path[0], PathElement::move({10, 0}));
    const Point ends[] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(path[size_t(i + 1)].type, PathElementType::Cubic);
        EXPECT_EQ(path[size_t(i + 1)].points[2], ends[i]);
    }
    EXPECT_EQ(path[1].points[0], (Point{10, 5.522847f}));
    EXPECT_EQ(path[1].points[1], (Point{5.522847f, 10}));
}

TEST(ConicPrimitiveTest, EllipseIsTurnedAboutItsCentreWithTheMove) {
    const ConicParameters flat{40, 30, 20, 10, 0};
    const ConicParameters turned{40, 30, 20, 10, float(std::numbers::pi / 2)};
    Outline expected, actual;
    skemo::RestartPath(expected, 60, 30);
    AppendPrimitive(expected, flat, skemo::PrimitiveEllipse);
    skemo::RestartPath(actual, 60, 30);
    AppendPrimitive(actual, turned, skemo::PrimitiveEllipse);
    ASSERT_EQ(actual.size(), expected.size());
    expectNear(actual[0].points[0], {40, 50});
    // A quarter turn clockwise on screen: (x, y) about the centre goes to (−y, x).
    for (size_t e = 0; e < actual.size(); ++e) {
        for (int k = 0; k < actual[e].pointCount(); ++k) {
            const Point p = expected[e].points[size_t(k)];
            expectNear(actual[e].points[size_t(k)], {40 - (p.y - 30), 30 + (p.x - 40)});
        }
    }
}

TEST(ConicPrimitiveTest, OtherKindsAppendNothing) {
    const Point points[] = {{0, 0}, {10, 0}, {20, 5}};
    for (const int kind : {0, 2, 3, 6, 7, 8, 100}) {
        Outline path;
        skemo::RestartPath(path, 0, 0);
        AppendPrimitive(path, ConicParameters{0, 0, 5, 5, 0}, kind);
        EXPECT_EQ(path.size(), 1u) << kind;
    }
    for (const int kind : {0, 1, 2, 3, 7, 10, 100}) {
        Outline path;
        skemo::RestartPath(path, 0, 0);
        AppendPrimitive(path, points, 0, 2, kind);
        EXPECT_EQ(path.size(), 1u) << kind;
    }
    Outline path;
    skemo::RestartPath(path, 0, 0);
    AppendPrimitive(path, points, 0, 2, skemo::PrimitiveLine);
    EXPECT_EQ(path.back(), PathElement::line({20, 5}));
}

TEST(CurveFittingTest, TwoPointsGiveOneCubicWithThirdOfTheChordAlongTheTangents) {
    const Point points[] = {{0, 0}, {30, 40}};
    const Outline curves = FitCurve(points, 0, 1);
    ASSERT_EQ(curves.size(), 1u);
    expectNear(curves[0].points[0], {10, 40.0f / 3});
    expectNear(curves[0].points[1], {20, 80.0f / 3});
    EXPECT_EQ(curves[0].points[2], (Point{30, 40}));
}

TEST(CurveFittingTest, EvenlySpacedCollinearPointsFitWithOneCubic) {
    const auto points = strokes::polyline({{10, 10}, {210, 110}}, 10);
    const Outline curves = FitCurve(points, 0, int(points.size()) - 1);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points[2], points.back());
    EXPECT_TRUE(onSegment(curves[0].points[0], points.front(), points.back()));
    EXPECT_TRUE(onSegment(curves[0].points[1], points.front(), points.back()));
}

// Points of one cubic, sampled so unevenly that chord-length parameters miss it by more than the accepted error:
// the Newton steps on the parameters find it again, so no split is needed.
TEST(CurveFittingTest, NewtonStepsRescueUnevenlySampledCubic) {
    const Point control[] = {{0, 0}, {120, 360}, {480, 400}, {600, 0}};
    std::vector<Point> points;
    for (const double t : {0.0, 0.02, 0.05, 0.1, 0.3, 0.6, 0.9, 0.95, 1.0}) {
        const double m = 1 - t;
        const double w[] = {m * m * m, 3 * m * m * t, 3 * m * t * t, t * t * t};
        Point p;
        for (int k = 0; k < 4; ++k) p = p + Point{float(w[k] * control[k].x), float(w[k] * control[k].y)};
        points.push_back(p);
    }
    const Outline curves = FitCurve(points, 0, int(points.size()) - 1);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].points[2], points.back());
}

// A spike far off the end tangents misses the first cubic by far more than 60 points, so the run is split at
// once where the error is largest: at the tip, drawn twice. Both copies have the same parameter and the same
// error, and the later one wins, so the first half ends with the tip's centre tangent pointing away from the
// point after it.
TEST(CurveFittingTest, SplitsAtTheLaterPointOfLargestError) {
    const Point tip{50, 200};
    const Point points[] = {{0, 0}, {40, 0}, tip, tip, {60, 0}, {100, 0}};
    const Outline curves = FitCurve(points, 0, 5);
    ASSERT_GE(curves.size(), 2u);
    size_t atTip = 0;
    while (atTip < curves.size() && curves[atTip].points[2] != tip) ++atTip;
    ASSERT_LT(atTip, curves.size());
    EXPECT_GT(curves[atTip].points[1].y, tip.y);  // (tip − (60, 0)) points up, beyond the tip
    EXPECT_EQ(curves.back().points[2], (Point{100, 0}));
}

TEST(CurveFittingTest, CurvesFollowTheStrokeFromEndToEnd) {
    const auto points = strokes::arc({100, 100}, 80, 0, 1.5 * std::numbers::pi, 40);
    const Outline curves = FitCurve(points, 0, 39);
    ASSERT_GE(curves.size(), 1u);
    EXPECT_EQ(curves.back().points[2], points.back());
    // Every cubic ends on a stroke point, in stroke order.
    size_t next = 0;
    for (const PathElement& c : curves) {
        EXPECT_EQ(c.type, PathElementType::Cubic);
        while (next < points.size() && points[next] != c.points[2]) ++next;
        EXPECT_LT(next, points.size());
    }
}

// Points that all coincide have no chord length to divide by; the fit must stay on the point.
TEST(CurveFittingTest, CoincidentPointsStayFinite) {
    const std::vector<Point> same(7, Point{3, 4});
    for (const auto& [first, last] : {std::pair{0, 6}, std::pair{0, 1}, std::pair{2, 2}}) {
        const Outline curves = FitCurve(same, first, last);
        ASSERT_FALSE(curves.empty());
        for (const PathElement& c : curves) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(c.points[size_t(k)], (Point{3, 4})) << first << "-" << last;
        }
    }
}
