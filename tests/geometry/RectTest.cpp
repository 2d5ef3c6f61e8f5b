/*
 * Pins down the rectangle rules that other geometry depends on. The null rectangle means no area
 * at all and differs from the zero rectangle, which is empty but still has a position.
 * Intersections and insets that leave nothing give null, and unions ignore it. Negative sizes are
 * accepted and treated as the same area written from the opposite corner.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/Rect.h"

using geom::AffineTransform;
using geom::Point;
using geom::Rect;

TEST(RectTest, NullRectangleIsNeutralForUnionAndStaysNullUnderInset) {
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_EQ(Rect::null().unionWith(r), r);
    EXPECT_EQ(r.unionWith(Rect::null()), r);
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
    // A negative inset normally grows a rectangle, but null must not turn into a real one.
    EXPECT_TRUE(Rect::null().insetBy(-10, -10).isNull());
    EXPECT_TRUE(Rect::null().integral().isNull());
    EXPECT_TRUE(Rect::null().applying(AffineTransform::makeScale(2, 2)).isNull());
    EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
    EXPECT_FALSE(Rect::zero().isNull());
    EXPECT_TRUE(Rect::zero().isEmpty());
}

TEST(RectTest, IntersectionOfDisjointRectanglesIsNull) {
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.intersection(Rect{20, 20, 5, 5}).isNull());
    EXPECT_FALSE(a.intersects(Rect{20, 20, 5, 5}));
    EXPECT_EQ(a.intersection(Rect{5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    EXPECT_TRUE(a.intersects(Rect{5, 5, 10, 10}));
}

TEST(RectTest, NegativeSizesAreStandardized) {
    const Rect r{10, 10, -4, -6};
    // From 10 back by 4 and by 6, the rectangle spans 6 to 10 across and 4 to 10 down. Equality
    // compares that area, not the stored numbers.
    EXPECT_EQ(r, (Rect{6, 4, 4, 6}));
    EXPECT_FLOAT_EQ(r.minX(), 6);
    EXPECT_FLOAT_EQ(r.maxY(), 10);
    EXPECT_EQ(r.unionWith(Rect{0, 0, 1, 1}), (Rect{0, 0, 10, 10}));
}

TEST(RectTest, InsetGrowsWhenNegativeAndCollapsesToNull) {
    const Rect r{10, 10, 20, 20};
    // Each inset moves both opposite edges: x becomes 10 - 5 = 5 and the width 20 + 2 × 5 = 30.
    EXPECT_EQ(r.insetBy(-5, -2), (Rect{5, 8, 30, 24}));
    EXPECT_EQ(r.insetBy(5, 5), (Rect{15, 15, 10, 10}));
    // Taking 11 from both sides of a width of 20 would leave -2; the result is null, not a flipped
    // rectangle.
    EXPECT_TRUE(r.insetBy(11, 0).isNull());
}

TEST(RectTest, IntegralIsTheSmallestWholeRectangleAround) {
    // The edges are rounded outward, not the size: y runs from 1.2 to 4.1, so it becomes 1 to 5, a
    // height of 4.
    EXPECT_EQ((Rect{0.5f, 1.2f, 2.0f, 2.9f}.integral()), (Rect{0, 1, 3, 4}));
    EXPECT_EQ((Rect{-0.5f, -0.5f, 1.0f, 1.0f}.integral()), (Rect{-1, -1, 2, 2}));
}

TEST(RectTest, ContainmentIncludesMinimumEdgesOnly) {
    const Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_FALSE(r.contains(Point{10, 5}));
    // The maximum edges are outside for points, yet a rectangle still contains one that shares
    // them.
    EXPECT_TRUE(r.contains(Rect{0, 0, 10, 10}));
    EXPECT_TRUE(r.contains(Rect{2, 2, 3, 3}));
    EXPECT_FALSE(r.contains(Rect{8, 8, 3, 3}));
}

TEST(RectTest, BoundingBoxAfterRotation) {
    const Rect r{0, 0, 10, 20};
    // The quarter turn takes (x, y) to (-y, x), so the height of 20 becomes the x range -20 to 0
    // and the width the y range 0 to 10.
    const Rect rotated = r.applying(AffineTransform::makeRotation(std::numbers::pi / 2));
    EXPECT_NEAR(rotated.minX(), -20, 1e-4);
    EXPECT_NEAR(rotated.maxX(), 0, 1e-4);
    EXPECT_NEAR(rotated.minY(), 0, 1e-4);
    EXPECT_NEAR(rotated.maxY(), 10, 1e-4);
}

TEST(RectTest, MidPoints) {
    const Rect r{10, 20, 30, 40};
    EXPECT_FLOAT_EQ(r.midX(), 25);
    EXPECT_FLOAT_EQ(r.midY(), 40);
}
