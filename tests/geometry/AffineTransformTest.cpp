/*
 * Checks how affine transforms compose, invert and act on points and sizes, in a coordinate system
 * with y pointing down. The order of composition is what a change could most easily reverse, so it
 * is tested with a scale and a move that give different results when swapped.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/geometry/AffineTransform.h"

using geom::AffineTransform;
using geom::Point;

namespace {

// Compares with a tolerance because rotations go through sine and cosine, which give π/2 a cosine
// close to zero but not exactly zero.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

}  // namespace

TEST(AffineTransformTest, PositiveRotationTurnsClockwiseOnScreen) {
    // With y pointing down, a quarter turn takes the x axis onto the (downward) y axis.
    expectNear(AffineTransform::makeRotation(std::numbers::pi / 2).apply(Point{1, 0}), Point{0, 1});
}

TEST(AffineTransformTest, ConcatAppliesFirstThenSecond) {
    const auto scale = AffineTransform::makeScale(2, 3);
    const auto move = AffineTransform::makeTranslation(10, 20);
    // Scaling first takes (1, 1) to (2, 3), then the move gives (12, 23). In the other order it
    // goes to (11, 21) and then (22, 63).
    expectNear(AffineTransform::concat(scale, move).apply(Point{1, 1}), Point{12, 23});
    expectNear(AffineTransform::concat(move, scale).apply(Point{1, 1}), Point{22, 63});
    // Operations added to a transform act on points before it.
    expectNear(move.scaled(2, 3).apply(Point{1, 1}), Point{12, 23});
}

TEST(AffineTransformTest, InverseUndoesAndSingularStaysUnchanged) {
    // Scales a point first, then moves it, then rotates it, so the inverse has to undo three
    // different kinds of step.
    const auto t = AffineTransform::makeRotation(0.7).translated(5, -3).scaled(2, 0.5f);
    const Point p{3, 4};
    expectNear(t.inverted().apply(t.apply(p)), p);
    // A zero x scale flattens the plane onto a line and has no inverse; inverted() then returns
    // the transform itself.
    const auto singular = AffineTransform::makeScale(0, 1);
    EXPECT_EQ(singular.inverted(), singular);
}

TEST(AffineTransformTest, SizesIgnoreTranslation) {
    // The point (3, 4) would land on (106, 108); a size takes only the scale.
    const auto t = AffineTransform::makeTranslation(100, 100).scaled(2, 2);
    EXPECT_EQ(t.apply(geom::Size{3, 4}), (geom::Size{6, 8}));
}
