#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "model/OutlineCrossing.h"

using skemo::lineIntesectsBezier;
using skemo::solveCubic;

namespace {

gfx::Path polygon(std::initializer_list<geom::Point> points) {
    gfx::Path path;
    bool first = true;
    for (const geom::Point p : points) {
        if (first)
            path.moveToPoint(p);
        else
            path.addLineToPoint(p);
        first = false;
    }
    path.closeSubpath();
    return path;
}

}  // namespace

TEST(OutlineCrossingTest, CubicSolverFindsTheRealRoots) {
    // (t − 1)(t − 2)(t − 3) has three real roots; t³ − 8 and t³ + t have one.
    const auto three = solveCubic(-6.0f, 11.0f, -6.0f);
    ASSERT_EQ(three.count, 3u);
    std::array<float, 3> sorted = three.roots;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 1.0f, 1e-4f);
    EXPECT_NEAR(sorted[1], 2.0f, 1e-4f);
    EXPECT_NEAR(sorted[2], 3.0f, 1e-4f);

    const auto cube = solveCubic(0.0f, 0.0f, -8.0f);
    ASSERT_EQ(cube.count, 1u);
    EXPECT_NEAR(cube.roots[0], 2.0f, 1e-5f);

    const auto origin = solveCubic(0.0f, 1.0f, 0.0f);
    ASSERT_EQ(origin.count, 1u);
    EXPECT_NEAR(origin.roots[0], 0.0f, 1e-6f);
}

TEST(OutlineCrossingTest, StraightOutlines) {
    const gfx::Path square = polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const geom::Point centre{50, 50};

    // From the centre to far right: one crossing on the right edge at the segment's height.
    auto hit = lineIntesectsBezier(square, centre, centre, {500, 60});
    EXPECT_TRUE(hit.intesects);
    EXPECT_FLOAT_EQ(hit.intersection.x, 100.0f);
    EXPECT_NEAR(hit.intersection.y, 50.0f + 50.0f * 10.0f / 450.0f, 1e-4f);

    // Towards a point inside: no crossing, the answer is the position.
    hit = lineIntesectsBezier(square, centre, centre, {70, 70});
    EXPECT_FALSE(hit.intesects);
    EXPECT_EQ(hit.intersection, centre);

    // A segment of no length, and an empty outline.
    EXPECT_FALSE(lineIntesectsBezier(square, centre, centre, centre).intesects);
    EXPECT_EQ(lineIntesectsBezier(gfx::Path(), centre, centre, {500, 50}).intersection, centre);

    // Through the corner of a diamond: the vertex at (100, 50) belongs only to the piece that ends there.
    const gfx::Path diamond = polygon({{50, 0}, {100, 50}, {50, 100}, {0, 50}});
    hit = lineIntesectsBezier(diamond, centre, centre, {300, 50});
    EXPECT_TRUE(hit.intesects);
    EXPECT_FLOAT_EQ(hit.intersection.x, 100.0f);
    EXPECT_NEAR(hit.intersection.y, 50.0f, 1e-4f);
}

TEST(OutlineCrossingTest, ConcaveOutlineAnswersTheCrossingNearestTheFarEnd) {
    // A block with a slot cut up from its bottom: the line y = 50 crosses it at x = 40, 60 and 100.
    const gfx::Path slotted =
        polygon({{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 20}, {40, 20}, {40, 100}, {0, 100}});
    const geom::Point position{20, 50};
    // From the item outwards, the last exit towards the far end wins.
    EXPECT_EQ(lineIntesectsBezier(slotted, position, position, {300, 50}).intersection, (geom::Point{100, 50}));
    // Run the other way, the reference is still the end away from the item.
    EXPECT_EQ(lineIntesectsBezier(slotted, position, {300, 50}, position).intersection, (geom::Point{100, 50}));
    // From a point beside the slot's top towards the left: of the walls at 40 and 0, the one nearer B.
    EXPECT_EQ(lineIntesectsBezier(slotted, {50, 10}, {50, 50}, {-100, 50}).intersection, (geom::Point{0, 50}));
}

TEST(OutlineCrossingTest, CurvedOutlines) {
    const struct {
        const char* name;
        gfx::Path outline;
        geom::Point centre;
        float rx, ry;
    } cases[] = {
        {"ellipse",
         [] {
             gfx::Path p;
             p.addEllipseInRect({0, 0, 200, 100});
             return p;
         }(),
         {100, 50},
         100,
         50},
        {"circle of arcs",
         [] {
             gfx::Path p;
             p.addArc({50, 50}, 40, 0, 6.2831855f, false);
             p.closeSubpath();
             return p;
         }(),
         {50, 50},
         40,
         40},
    };
    for (const auto& c : cases) {
        for (const float angle : {0.3f, 1.2f, 2.5f, 3.6f, 5.0f}) {
            const geom::Point far{c.centre.x + 1000.0f * std::cos(angle), c.centre.y + 1000.0f * std::sin(angle)};
            const auto hit = lineIntesectsBezier(c.outline, c.centre, c.centre, far);
            ASSERT_TRUE(hit.intesects) << c.name << " " << angle;
            const float ex = (hit.intersection.x - c.centre.x) / c.rx;
            const float ey = (hit.intersection.y - c.centre.y) / c.ry;
            // The cubic arcs approximate the curve to about 3 parts in 10 000 of the radius.
            EXPECT_NEAR(ex * ex + ey * ey, 1.0f, 2e-3f) << c.name << " " << angle;
            // And it lies along the segment.
            const float along = std::atan2(hit.intersection.y - c.centre.y, hit.intersection.x - c.centre.x);
            EXPECT_NEAR(std::remainder(along - angle, 6.2831855f), 0.0f, 1e-3f) << c.name << " " << angle;
        }
    }

    // A cubic piece crossed by the segment's line beyond the segment's end gives no crossing.
    gfx::Path bump;
    bump.moveToPoint({100, -50});
    bump.addCurveToPoint({120, -20}, {120, 20}, {100, 50});
    EXPECT_FALSE(lineIntesectsBezier(bump, {0, 0}, {0, 0}, {80, 0}).intesects);
    EXPECT_TRUE(lineIntesectsBezier(bump, {0, 0}, {0, 0}, {200, 0}).intesects);
}

TEST(OutlineCrossingTest, QuadraticPiecesAreCrossedToo) {
    // A free curve built from plain points is made of quadratic pieces; the crossing must lie on the curve, not
    // at the item's position or on a neighbouring straight piece.
    gfx::Path blob;
    blob.moveToPoint({0, -50});
    blob.addQuadCurveToPoint({100, -50}, {100, 0});
    blob.addQuadCurveToPoint({100, 50}, {0, 50});
    blob.addQuadCurveToPoint({-100, 50}, {-100, 0});
    blob.addQuadCurveToPoint({-100, -50}, {0, -50});
    blob.closeSubpath();

    const auto right = lineIntesectsBezier(blob, {0, 0}, {0, 0}, {400, 0});
    ASSERT_TRUE(right.intesects);
    EXPECT_NEAR(right.intersection.x, 100.0f, 1e-3f);
    EXPECT_NEAR(right.intersection.y, 0.0f, 1e-3f);

    // A slanted segment meets the first piece; the answer lies on that curve and on the segment.
    const auto slant = lineIntesectsBezier(blob, {0, 0}, {0, 0}, {400, -200});
    ASSERT_TRUE(slant.intesects);
    float best = 1e9f;
    for (int i = 0; i <= 10000; ++i) {
        const float t = static_cast<float>(i) / 10000.0f;
        const float mt = 1 - t;
        const geom::Point q{2 * t * mt * 100 + t * t * 100, mt * mt * -50 + 2 * t * mt * -50};
        best = std::min(best, std::hypot(q.x - slant.intersection.x, q.y - slant.intersection.y));
    }
    EXPECT_LT(best, 0.05f);
    EXPECT_NEAR(slant.intersection.y, -slant.intersection.x / 2.0f, 1e-3f);
}
