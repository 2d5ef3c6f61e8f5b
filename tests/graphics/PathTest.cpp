#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "platform/graphics/Path.h"

using geom::AffineTransform;
using geom::Point;
using geom::Rect;
using gfx::FillRule;
using gfx::Path;
using gfx::PathElementType;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<PathElementType> kinds(const Path& path) {
    std::vector<PathElementType> out;
    for (const auto& e : path.elements()) out.push_back(e.type);
    return out;
}

void expectRectNear(const Rect& actual, const Rect& expected, float tolerance) {
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.maxX(), expected.maxX(), tolerance);
    EXPECT_NEAR(actual.maxY(), expected.maxY(), tolerance);
}

}  // namespace

TEST(PathTest, EmptyPathHasNullBoundsAndContainsNothing) {
    const Path path;
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(path.boundingBox().isNull());
    EXPECT_TRUE(path.pathBoundingBox().isNull());
    EXPECT_FALSE(path.containsPoint({0, 0}));
    EXPECT_EQ(path.currentPoint(), (Point{0, 0}));
}

TEST(PathTest, ElementsCarryTheirPointCounts) {
    Path path;
    path.moveToPoint({1, 2});
    path.addLineToPoint({3, 4});
    path.addQuadCurveToPoint({5, 6}, {7, 8});
    path.addCurveToPoint({9, 10}, {11, 12}, {13, 14});
    path.closeSubpath();
    const std::vector<PathElementType> expected{PathElementType::Move, PathElementType::Line,
                                                PathElementType::Quadratic, PathElementType::Cubic,
                                                PathElementType::Close};
    EXPECT_EQ(kinds(path), expected);
    const std::vector<int> counts{1, 1, 2, 3, 0};
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(path.elements()[i].pointCount(), counts[i]);
    EXPECT_EQ(static_cast<int>(PathElementType::Cubic), 3);
    EXPECT_EQ(path.elements()[3].points[2], (Point{13, 14}));
    EXPECT_EQ(gfx::pointCountForType(static_cast<PathElementType>(9)), 0);
    // After the close the path is back at the start of its subpath.
    EXPECT_EQ(path.currentPoint(), (Point{1, 2}));
}

TEST(PathTest, SegmentsWithoutAnOpenSubpathStartOne) {
    Path path;
    path.addLineToPoint({5, 5});
    path.addLineToPoint({10, 5});
    path.closeSubpath();
    path.closeSubpath();  // nothing left to close
    path.addLineToPoint({5, 10});
    const std::vector<PathElementType> expected{PathElementType::Move,  PathElementType::Line, PathElementType::Line,
                                                PathElementType::Close, PathElementType::Move, PathElementType::Line};
    EXPECT_EQ(kinds(path), expected);
    // A segment after a close continues from the start of the closed subpath.
    EXPECT_EQ(path.elements()[4].points[0], (Point{5, 5}));
}

TEST(PathTest, CircleFromArcIsOneMoveAndFourCubics) {
    Path circle;
    circle.addArc({50, 50}, 20, 0, 2 * kPi, false);
    const std::vector<PathElementType> expected{PathElementType::Move, PathElementType::Cubic, PathElementType::Cubic,
                                                PathElementType::Cubic, PathElementType::Cubic};
    EXPECT_EQ(kinds(circle), expected);
    EXPECT_TRUE(circle.containsPoint({50, 50}));
    EXPECT_TRUE(circle.containsPoint({69.5f, 50}));
    EXPECT_TRUE(circle.containsPoint({50 + 13.8f, 50 + 13.8f}));  // just inside on the diagonal (r·0.69)
    EXPECT_FALSE(circle.containsPoint({70.5f, 50}));
    EXPECT_FALSE(circle.containsPoint({50 + 14.5f, 50 + 14.5f}));  // just outside on the diagonal (r·0.725)
    expectRectNear(circle.pathBoundingBox(), {30, 30, 40, 40}, 0.01f);
}

TEST(PathTest, ArcDirectionAndSweep) {
    struct Case {
        float start, end;
        bool clockwise;
        std::size_t cubics;
        Point last;
    };
    // y points down, so angle π/2 is below the centre.
    const Case cases[] = {
        {0, kPi / 2, false, 1, {0, 10}},  // growing angle, a quarter turn
        {0, kPi / 2, true, 3, {0, 10}},   // falling angle goes the long way round
        {kPi / 2, 0, false, 3, {10, 0}},  // growing angle from π/2 back to 0 wraps
        {0, 3 * kPi, false, 4, {10, 0}},  // more than a full turn is one full turn
        {0, 0, false, 0, {10, 0}},        // no sweep leaves just the start point
    };
    for (const Case& c : cases) {
        Path path;
        path.addArc({0, 0}, 10, c.start, c.end, c.clockwise);
        ASSERT_EQ(path.elementCount(), c.cubics + 1) << c.start << " " << c.end << " " << c.clockwise;
        EXPECT_NEAR(path.currentPoint().x, c.last.x, 1e-4f);
        EXPECT_NEAR(path.currentPoint().y, c.last.y, 1e-4f);
    }
}

TEST(PathTest, ArcJoinsAnOpenSubpathWithALine) {
    Path path;
    path.moveToPoint({0, 0});
    path.addArc({20, 0}, 5, kPi, 0, false);
    EXPECT_EQ(path.elements()[1].type, PathElementType::Line);
    EXPECT_NEAR(path.elements()[1].points[0].x, 15.0f, 1e-5f);
    EXPECT_NEAR(path.elements()[1].points[0].y, 0.0f, 1e-5f);
}

TEST(PathTest, CubicTightBoundsTouchTheExtremaInsideTheControlBounds) {
    Path path;
    path.moveToPoint({0, 0});
    path.addCurveToPoint({0, 100}, {100, 100}, {100, 0});
    const Rect loose = path.boundingBox();
    const Rect tight = path.pathBoundingBox();
    EXPECT_EQ(loose, (Rect{0, 0, 100, 100}));
    // The curve's lowest point is at t = 1/2: y = 3/4 · 100.
    expectRectNear(tight, {0, 0, 100, 75}, 1e-4f);
    EXPECT_TRUE(loose.contains(tight));

    // An S-shaped cubic has extrema in x inside the span of its end points.
    Path s;
    s.moveToPoint({0, 0});
    s.addCurveToPoint({100, 0}, {-100, 100}, {0, 100});
    const Rect sb = s.pathBoundingBox();
    EXPECT_NEAR(sb.maxX(), 28.8675f, 1e-3f);  // 100·√3/6 at t = (3 − √3)/6
    EXPECT_NEAR(sb.minX(), -28.8675f, 1e-3f);
    EXPECT_LT(s.boundingBox().minX(), sb.minX());
}

TEST(PathTest, QuadraticTightBoundsUseTheApex) {
    Path path;
    path.moveToPoint({0, 0});
    path.addQuadCurveToPoint({50, 100}, {100, 0});
    expectRectNear(path.pathBoundingBox(), {0, 0, 100, 50}, 1e-4f);
    EXPECT_EQ(path.boundingBox(), (Rect{0, 0, 100, 100}));
}

TEST(PathTest, EllipseAndRectangleAreClosedSubpaths) {
    Path ellipse;
    ellipse.addEllipseInRect({10, 20, 60, 30});
    const std::vector<PathElementType> ellipseKinds{PathElementType::Move,  PathElementType::Cubic,
                                                    PathElementType::Cubic, PathElementType::Cubic,
                                                    PathElementType::Cubic, PathElementType::Close};
    EXPECT_EQ(kinds(ellipse), ellipseKinds);
    EXPECT_EQ(ellipse.elements()[0].points[0], (Point{70, 35}));
    expectRectNear(ellipse.pathBoundingBox(), {10, 20, 60, 30}, 1e-4f);
    EXPECT_TRUE(ellipse.containsPoint({40, 35}));
    EXPECT_FALSE(ellipse.containsPoint({12, 22}));  // a corner of the rectangle lies outside the ellipse

    Path rect;
    rect.addRect({0, 0, 10, -5});  // standardized to (0, -5, 10, 5)
    EXPECT_EQ(rect.elementCount(), 5u);
    EXPECT_EQ(rect.elements()[0].points[0], (Point{0, -5}));
    EXPECT_EQ(rect.pathBoundingBox(), (Rect{0, -5, 10, 5}));

    Path none;
    none.addRect(Rect::null());
    none.addEllipseInRect(Rect::null());
    EXPECT_TRUE(none.isEmpty());
}

TEST(PathTest, FillRulesDifferOnNestedSubpaths) {
    Path path;
    path.addRect({0, 0, 100, 100});
    path.addRect({25, 25, 50, 50});  // same direction: winding 2 inside the inner square
    EXPECT_TRUE(path.containsPoint({50, 50}, FillRule::Winding));
    EXPECT_FALSE(path.containsPoint({50, 50}, FillRule::EvenOdd));
    EXPECT_TRUE(path.containsPoint({10, 10}, FillRule::EvenOdd));

    // An inner square drawn the other way round cancels the winding.
    Path hole;
    hole.addRect({0, 0, 100, 100});
    hole.moveToPoint({25, 25});
    hole.addLineToPoint({25, 75});
    hole.addLineToPoint({75, 75});
    hole.addLineToPoint({75, 25});
    hole.closeSubpath();
    EXPECT_FALSE(hole.containsPoint({50, 50}));
    EXPECT_TRUE(hole.containsPoint({10, 50}));
}

TEST(PathTest, OpenSubpathsAreFilledAsIfClosed) {
    Path triangle;
    triangle.moveToPoint({0, 0});
    triangle.addLineToPoint({100, 0});
    triangle.addLineToPoint({0, 100});
    EXPECT_TRUE(triangle.containsPoint({20, 20}));
    EXPECT_FALSE(triangle.containsPoint({80, 80}));
}

TEST(PathTest, AddPathTransformsCopiesAndCompares) {
    Path square;
    square.addRect({0, 0, 10, 10});
    Path moved;
    moved.addPath(square, AffineTransform::makeTranslation(5, 0).scaled(2, 2));
    EXPECT_EQ(moved.pathBoundingBox(), (Rect{5, 0, 20, 20}));
    EXPECT_EQ(moved, square.transformed(AffineTransform::makeTranslation(5, 0).scaled(2, 2)));
    EXPECT_NE(moved, square);

    Path copy = square;
    EXPECT_EQ(copy, square);
    copy.addLineToPoint({50, 50});
    EXPECT_NE(copy, square);
    EXPECT_EQ(square.elementCount(), 5u);

    // Adding a path to itself doubles it.
    square.addPath(square);
    EXPECT_EQ(square.elementCount(), 10u);
}

TEST(PathTest, ArcToPointRoundsACornerBetweenItsTangents) {
    Path path;
    path.moveToPoint({0, 0});
    path.addArcToPoint({10, 0}, {10, 10}, 4);  // a right-angle corner turning down
    ASSERT_EQ(path.elements()[1].type, PathElementType::Line);
    EXPECT_NEAR(path.elements()[1].points[0].x, 6, 1e-4f);  // the first tangent point
    EXPECT_NEAR(path.currentPoint().x, 10, 1e-4f);          // the second tangent point
    EXPECT_NEAR(path.currentPoint().y, 4, 1e-4f);
    EXPECT_EQ(path.elementCount(), 3u);  // one quarter turn: one cubic
    // The arc stays inside the corner: its tight bounds reach x = 10 and y = 0 only at the tangents.
    expectRectNear(path.pathBoundingBox(), {0, 0, 10, 4}, 1e-3f);

    Path straight;
    straight.moveToPoint({0, 0});
    straight.addArcToPoint({10, 0}, {20, 0}, 4);  // no corner: a line to the first point
    EXPECT_EQ(straight.elementCount(), 2u);
    EXPECT_EQ(straight.currentPoint(), (Point{10, 0}));
    Path fresh;
    fresh.addArcToPoint({3, 4}, {5, 6}, 2);
    EXPECT_EQ(fresh.elements()[0].type, PathElementType::Move);
}
