/*
 * Checks the bounding frame that a point list caches: which calls refresh it, which leave it
 * stale, and what a copy does with it. The frames are compared exactly, which works because the
 * coordinates are small integers that floats hold without rounding. Each test builds its own
 * lists, so no state passes between them.
 */
#include <gtest/gtest.h>

#include "recognition/core/ZNPointsArray.h"

using geom::Point;
using geom::Rect;
using skemo::ZNPointsArray;

TEST(ZNPointsArrayTest, EmptyAndSinglePointFrames) {
    ZNPointsArray list;
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.frame(), Rect::zero());
    // Index 3 does not exist in the empty list; the answer is the zero point.
    EXPECT_EQ(list.CGPointAtIndex(3), Point{});

    list.addCGPoint({12, -7});
    EXPECT_EQ(list.frame(), (Rect{12, -7, 0, 0}));

    list.removeAllObjects();
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.frame(), Rect::zero());
}

TEST(ZNPointsArrayTest, FrameSpansSmallestAndLargestCoordinates) {
    const Point points[] = {{5, 5}, {-3, 9}, {7, -2}, {0, 4}};
    ZNPointsArray list(points);
    EXPECT_EQ(list.length(), 4);
    // x runs from -3 to 7 and y from -2 to 9, hence a size of 10 by 11.
    EXPECT_EQ(list.frame(), (Rect{-3, -2, 10, 11}));
}

// Replacing a point leaves the frame stale on purpose; appending or emptying, or an explicit determineFrame,
// brings it up to date.
TEST(ZNPointsArrayTest, ReplacingKeepsTheOldFrameUntilRecomputed) {
    const Point points[] = {{0, 0}, {10, 10}};
    ZNPointsArray list(points);
    EXPECT_EQ(list.frame(), (Rect{0, 0, 10, 10}));

    list.replaceCGPoint({50, 50}, 1);
    EXPECT_EQ(list.CGPointAtIndex(1), (Point{50, 50}));
    EXPECT_EQ(list.frame(), (Rect{0, 0, 10, 10}));
    list.determineFrame();
    EXPECT_EQ(list.frame(), (Rect{0, 0, 50, 50}));

    list.replaceCGPoint({-20, 0}, 0);
    EXPECT_EQ(list.frame(), (Rect{0, 0, 50, 50}));
    list.addCGPoint({1, 1});
    // Merging (1, 1) into the old frame would leave it 50 wide; 70 shows that appending also takes
    // in the point replaced earlier.
    EXPECT_EQ(list.frame(), (Rect{-20, 0, 70, 50}));
}

TEST(ZNPointsArrayTest, CopiesAreIndependentAndComputeTheirOwnFrame) {
    const Point points[] = {{0, 0}, {10, 10}};
    ZNPointsArray original(points);
    EXPECT_EQ(original.frame(), (Rect{0, 0, 10, 10}));
    original.replaceCGPoint({30, 30}, 1);  // original's frame is now stale on purpose

    ZNPointsArray copy = original;
    EXPECT_EQ(copy.frame(), (Rect{0, 0, 30, 30}));
    copy.addCGPoint({-5, -5});
    EXPECT_EQ(copy.length(), 3);
    EXPECT_EQ(original.length(), 2);
    EXPECT_EQ(original.frame(), (Rect{0, 0, 10, 10}));

    ZNPointsArray assigned;
    assigned = copy;
    // Emptying the source after the assignment shows that the points were copied, not shared.
    copy.removeAllObjects();
    EXPECT_EQ(assigned.length(), 3);
    EXPECT_EQ(assigned.frame(), (Rect{-5, -5, 35, 35}));
}
