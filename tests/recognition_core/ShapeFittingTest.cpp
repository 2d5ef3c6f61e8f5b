#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "recognition/core/ShapeFitting.h"
#include "tests/recognition_core/Strokes.h"

using geom::Point;
using skemo::ZNGeomShape;
using strokes::closedPolygon;
using strokes::distance;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

Point polar(double degrees, double length) {
    return {float(length * std::cos(degrees * kDegree)), float(length * std::sin(degrees * kDegree))};
}

// The corners of a fitted polygon stroke: the first point of every piece.
std::vector<Point> cornersOf(const strokes::ClosedPolygon& p) {
    std::vector<Point> corners;
    for (const auto& piece : p.pieces) corners.push_back(p.points[size_t(piece.start)]);
    return corners;
}

}  // namespace

TEST(TriangleFittingTest, NearlyEqualSidesBecomeEquilateralOnTheFirstSide) {
    // Sides 100, 105 and 96 (mean 100.33): the first side keeps its start and direction.
    const Point p0{10, 20};
    const Point p1 = p0 + polar(20, 100);
    // The third corner solves |p2 − p1| = 105 and |p2 − p0| = 96 on the side of positive cross products.
    const double gamma = std::acos((100.0 * 100 + 96.0 * 96 - 105.0 * 105) / (2 * 100.0 * 96));
    const Point p2 = p0 + polar(20 + gamma / kDegree, 96);
    auto stroke = closedPolygon({p0, p1, p2});

    ZNGeomShape shape;
    ASSERT_TRUE(skemo::FitEquilateralTriangle(shape, stroke.points, stroke.pieces));
    const auto c = cornersOf(stroke);
    const float m = (100.0f + 105.0f + 96.0f) / 3.0f;
    EXPECT_EQ(shape.type, skemo::ShapeTypeTriangle);
    EXPECT_NEAR(shape.rotation, 20 * kDegree, 1e-5);
    EXPECT_EQ(c[0], p0);
    EXPECT_NEAR(distance(c[0], c[1]), m, 1e-3);
    EXPECT_NEAR(distance(c[1], c[2]), m, 1e-3);
    EXPECT_NEAR(distance(c[2], c[0]), m, 1e-3);
    EXPECT_EQ(stroke.points.back(), p0);
    EXPECT_NEAR(shape.center.x, (c[0].x + c[1].x + c[2].x) / 3, 1e-4);
    EXPECT_NEAR(shape.center.y, (c[0].y + c[1].y + c[2].y) / 3, 1e-4);
}

TEST(TriangleFittingTest, ApexFollowsTheSideOfTheDrawnCorner) {
    for (const float side : {1.0f, -1.0f}) {
        auto stroke = closedPolygon({{0, 0}, {100, 0}, {52, side * 85}});
        ZNGeomShape shape;
        ASSERT_TRUE(skemo::FitEquilateralTriangle(shape, stroke.points, stroke.pieces));
        EXPECT_GT(stroke.points[2].y * side, 80.0f) << side;
    }
}

// Sides 100, 100 and 60: not equilateral; the third pairing (sides 0 and 1) fits, so side 2 is the base.
TEST(TriangleFittingTest, IsoscelesUsesTheFirstPairingThatFits) {
    const Point p0{0, 0};
    const Point p1{100, 0};
    const double gamma = std::acos((100.0 * 100 + 60.0 * 60 - 100.0 * 100) / (2 * 100.0 * 60));
    const Point p2 = p0 + polar(gamma / kDegree, 60);
    auto stroke = closedPolygon({p0, p1, p2});

    ZNGeomShape shape;
    EXPECT_FALSE(skemo::FitEquilateralTriangle(shape, stroke.points, stroke.pieces));
    EXPECT_EQ(cornersOf(stroke)[1], p1);
    ASSERT_TRUE(skemo::FitIsoscelesTriangle(shape, stroke.points, stroke.pieces));
    const auto c = cornersOf(stroke);
    EXPECT_EQ(c[2], p2);  // the kept corner: the start of the base
    EXPECT_NEAR(distance(c[2], c[0]), 60, 1e-3);
    EXPECT_NEAR(distance(c[0], c[1]), 100, 1e-3);
    EXPECT_NEAR(distance(c[1], c[2]), 100, 1e-3);
    EXPECT_NEAR(shape.rotation, stroke.pieces[2].angle, 1e-6);
}

// Legs of 111 and 89 have the mean 100 and lie exactly at the 11% bound, which the triangles include.
TEST(TriangleFittingTest, LegsAtTheToleranceStillFit) {
    const Point apex{200, 200};
    const Point p1 = apex + Point{105, 36};  // 111 from the apex
    const Point p0 = apex + Point{-80, 39};  // 89 from the apex
    auto stroke = closedPolygon({p0, p1, apex});
    ASSERT_EQ(distance(stroke.points[1], stroke.points[2]), 111.0f);
    ASSERT_EQ(distance(stroke.points[2], stroke.points[0]), 89.0f);

    ZNGeomShape shape;
    ASSERT_TRUE(skemo::FitIsoscelesTriangle(shape, stroke.points, stroke.pieces));
    const auto c = cornersOf(stroke);
    EXPECT_EQ(c[0], p0);
    EXPECT_NEAR(distance(c[1], c[2]), 100, 1e-3);
    EXPECT_NEAR(distance(c[2], c[0]), 100, 1e-3);
}

// Three corners on one line: the legs together are as long as the base, and rounding can leave the height's
// radicand just below zero. The apex must still be a real point.
TEST(TriangleFittingTest, FlatIsoscelesStaysFinite) {
    for (int degrees = 0; degrees < 90; degrees += 7) {
        const Point p0{13.7f, 41.3f};
        const Point p1 = p0 + polar(degrees, 50.3);
        const Point p2 = p0 + polar(degrees, 100.7);
        auto stroke = closedPolygon({p0, p2, p1});  // base 0→2, legs 2→1→0
        ZNGeomShape shape;
        ASSERT_TRUE(skemo::FitIsoscelesTriangle(shape, stroke.points, stroke.pieces)) << degrees;
        for (const Point& p : stroke.points) EXPECT_TRUE(strokes::isFinite(p)) << degrees;
        EXPECT_TRUE(strokes::isFinite(shape.center)) << degrees;
    }
}

TEST(TriangleFittingTest, AnyTriangleFitsAsDrawn) {
    // Sides 225, 150 and 100: no two within 11% of their mean.
    const std::vector<Point> corners{{0, 0}, {225, 0}, {84.7f, 53.1f}};
    auto stroke = closedPolygon(corners);
    ZNGeomShape shape;
    EXPECT_FALSE(skemo::FitEquilateralTriangle(shape, stroke.points, stroke.pieces));
    EXPECT_FALSE(skemo::FitIsoscelesTriangle(shape, stroke.points, stroke.pieces));
    EXPECT_EQ(shape.type, 0u);  // a fitter that does not fit changes nothing
    ASSERT_TRUE(skemo::FitTriangle(shape, stroke.points, stroke.pieces));
    EXPECT_EQ(cornersOf(stroke), corners);
    EXPECT_EQ(shape.type, skemo::ShapeTypeTriangle);
    EXPECT_FLOAT_EQ(shape.center.x, (225 + 84.7f) / 3);
    EXPECT_FLOAT_EQ(shape.center.y, 53.1f / 3);
    EXPECT_EQ(shape.rotation, 0.0f);
}

// A quadrilateral with corner angles alpha0 at corner 0 and roughly alpha2 at corner 2, from its four sides.
strokes::ClosedPolygon quadrilateral(float d0, float d1, float d2, float d3, double alpha0Degrees, double theta = 0) {
    const Point p0{100, 100};
    const Point p1 = p0 + polar(theta, d0);
    const Point p3 = p0 + polar(theta + alpha0Degrees, d3);
    // Corner 2 is d1 from corner 1 and d2 from corner 3, on the far side of the diagonal p1–p3.
    const float diagonal = distance(p1, p3);
    const double along = (double(d1) * d1 - double(d2) * d2 + double(diagonal) * diagonal) / (2.0 * diagonal);
    const double across = std::sqrt(std::max(0.0, double(d1) * d1 - along * along));
    const double ux = (p3.x - p1.x) / diagonal, uy = (p3.y - p1.y) / diagonal;
    Point p2{float(p1.x + along * ux - across * uy), float(p1.y + along * uy + across * ux)};
    const auto side = [&](Point p) { return ux * (p.y - p1.y) - uy * (p.x - p1.x); };
    if ((side(p2) > 0) == (side(p0) > 0))
        p2 = {float(p1.x + along * ux + across * uy), float(p1.y + along * uy - across * ux)};
    return closedPolygon({p0, p1, p2, p3});
}

TEST(QuadrilateralFittingTest, SidesAndAnglesDecideTheKind) {
    struct Case {
        const char* name;
        float d0, d1, d2, d3;
        double alpha0;
        bool fits;
        std::uint32_t type;
        float u, v;  // the fitted first and second side (second: only where u = v or the angle is right)
    };
    const Case cases[] = {
        {"near-rectangle", 100, 50, 104, 52, 85, true, skemo::ShapeTypeRectangle, 102, 51},
        {"near-square", 100, 98, 102, 100, 90, true, skemo::ShapeTypeSquare, 100, 100},
        {"slanted parallelogram", 100, 60, 100, 60, 70, true, skemo::ShapeTypePolygon, 100, 0},
        {"slanted rhombus", 100, 100, 100, 100, 60, true, skemo::ShapeTypePolygon, 100, 100},
        {"unequal opposite sides", 100, 60, 80, 60, 90, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stroke = quadrilateral(c.d0, c.d1, c.d2, c.d3, c.alpha0, 8);
        const auto drawn = cornersOf(stroke);
        ZNGeomShape shape;
        ASSERT_EQ(skemo::FitQuadrilateral(shape, stroke.points, stroke.pieces), c.fits);
        const auto q = cornersOf(stroke);
        if (!c.fits) {
            EXPECT_EQ(q, drawn);
            EXPECT_EQ(shape.type, 0u);
            continue;
        }
        EXPECT_EQ(shape.type, c.type);
        EXPECT_EQ(q[0], drawn[0]);
        EXPECT_NEAR(shape.rotation, 8 * kDegree, 1e-5);
        EXPECT_NEAR(distance(q[0], q[1]), c.u, 1e-2);
        if (c.v > 0) {
            EXPECT_NEAR(distance(q[0], q[3]), c.v, 1e-2);
        }
        // Always a parallelogram: corner 2 − corner 1 = corner 3 − corner 0.
        EXPECT_NEAR(q[2].x - q[1].x, q[3].x - q[0].x, 1e-3);
        EXPECT_NEAR(q[2].y - q[1].y, q[3].y - q[0].y, 1e-3);
        EXPECT_EQ(stroke.points.back(), q[0]);
        EXPECT_NEAR(shape.center.x, (q[0].x + q[1].x + q[2].x + q[3].x) / 4, 1e-3);
    }
}

// A parallelogram that is neither right-angled nor equal-sided gets the second side (u·cos α, v·sin α) in its own
// frame, α being the mean of the drawn angles at corners 0 and 2.
TEST(QuadrilateralFittingTest, SlantedParallelogramUsesTheMeanAngle) {
    auto stroke = quadrilateral(100, 60, 100, 60, 70);
    ZNGeomShape shape;
    ASSERT_TRUE(skemo::FitQuadrilateral(shape, stroke.points, stroke.pieces));
    const auto q = cornersOf(stroke);
    const Point side = q[3] - q[0];
    EXPECT_NEAR(side.x, 100 * std::cos(70 * kDegree), 1e-2);
    EXPECT_NEAR(side.y, 60 * std::sin(70 * kDegree), 1e-2);
}

// Opposite sides 111 and 89 (mean 100) lie exactly at the bound, which the quadrilateral excludes.
TEST(QuadrilateralFittingTest, SidesAtTheToleranceDoNotFit) {
    for (const float top : {111.0f, 110.5f}) {
        const float bottom = 200 - top;
        const float inset = (top - bottom) / 2;
        auto stroke = closedPolygon({{0, 0}, {top, 0}, {top - inset, 50}, {inset, 50}});
        ASSERT_EQ(distance(stroke.points[2], stroke.points[3]), bottom);
        ZNGeomShape shape;
        EXPECT_EQ(skemo::FitQuadrilateral(shape, stroke.points, stroke.pieces), top != 111.0f) << top;
    }
}

// Corners on one line give unit vectors whose dot product can round past ±1; the corner angles must stay
// defined, so the fitted corners are real points.
TEST(QuadrilateralFittingTest, CollinearCornersGiveFiniteCorners) {
    for (int degrees = 1; degrees < 90; degrees += 3) {
        const Point p0{7.3f, 11.1f};
        auto stroke =
            closedPolygon({p0, p0 + polar(degrees, 100.3), p0 + polar(degrees, 50.1), p0 + polar(degrees, -49.7)});
        ZNGeomShape shape;
        ASSERT_TRUE(skemo::FitQuadrilateral(shape, stroke.points, stroke.pieces)) << degrees;
        for (const Point& p : stroke.points) EXPECT_TRUE(strokes::isFinite(p)) << degrees;
        EXPECT_TRUE(strokes::isFinite(shape.center)) << degrees;
    }
}

// 200 points on the x axis about the centre (0, 0), with mean distance exactly 100, so the band is [82, 118]
// with both ends in. The in-band points alternate between the two given distances, the others between 50 and
// 150. More than 80% must lie in the band: 160 points (exactly 80%) are not enough, 162 are.
TEST(ConicFittingTest, CircleNeedsMoreThanEightyPercentInTheBand) {
    struct Case {
        int inBand;
        float low, high;
        bool fits;
    };
    const Case cases[] = {
        {160, 82, 118, false}, {162, 82, 118, true}, {162, 81.5f, 118.5f, false},  // just outside both ends of the band
    };
    for (const Case& c : cases) {
        std::vector<Point> points;
        for (int i = 0; i < 200; ++i) {
            const bool odd = i % 2 == 1;
            points.push_back({i < c.inBand ? (odd ? c.high : c.low) : (odd ? 150.0f : 50.0f), 0.0f});
        }
        ZNGeomShape shape;
        ASSERT_EQ(skemo::FitCircle(shape, points), c.fits) << c.inBand << " " << c.low;
        if (c.fits) {
            EXPECT_EQ(shape.type, skemo::ShapeTypeCircle);
            EXPECT_EQ(shape.a, 100.0f);
        } else {
            EXPECT_EQ(shape.type, 0u);
        }
    }
}

// Ten points about the centre (0, 0): the ends of the axes of an ellipse with semi-axes 100 and 50 (major axis
// along x), further points on it, and points at 45° at distance 100, which are far off it (q = 2.5). More than
// 70% must be close: 7 of 10 (exactly 70%) are not enough, 8 are.
TEST(ConicFittingTest, EllipseNeedsMoreThanSeventyPercentClose) {
    const auto onEllipse = [](double degrees) {
        return Point{float(100 * std::cos(degrees * kDegree)), float(50 * std::sin(degrees * kDegree))};
    };
    for (const int close : {7, 8}) {
        std::vector<Point> points{{100, 0}, {0, 50}, {-100, 0}, {0, -50}};
        const double more[] = {30, 150, 210, 330};
        for (int i = 4; i < close; ++i) points.push_back(onEllipse(more[i - 4]));
        while (points.size() < 10) points.push_back(polar(45 + 90.0 * double(points.size()), 100));

        ZNGeomShape shape;
        ASSERT_EQ(skemo::FitEllipse(shape, points), close == 8) << close;
        if (close == 8) {
            EXPECT_EQ(shape.type, skemo::ShapeTypeEllipse);
            EXPECT_FLOAT_EQ(shape.a, 100);
            EXPECT_FLOAT_EQ(shape.b, 50);
            // The farthest point after the first is (−100, 0): the major axis points from it to the centre.
            EXPECT_NEAR(shape.rotation, 0.0, 1e-6);
        }
    }
}

// A point on the centre makes the smallest distance 0; its quotient is not finite and never counts as close.
TEST(ConicFittingTest, PointOnTheCentreIsNeverCloseToTheEllipse) {
    std::vector<Point> points{{0, 0}, {100, 0}, {0, 50}, {-100, 0}, {0, -50}};
    ZNGeomShape shape;
    EXPECT_FALSE(skemo::FitEllipse(shape, points));
    EXPECT_EQ(shape.type, 0u);
}
