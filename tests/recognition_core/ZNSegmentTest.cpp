/*
 * Compares how the segment kinds react to an affine transform: a line measures its angle and width
 * again from the moved ends, while a plain segment and a curve move their points and keep the
 * measures they were given. The last test covers picking the final segment out of a list of mixed
 * values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "recognition/core/ZNCurve.h"
#include "recognition/core/ZNLine.h"
#include "recognition/core/ZNSegment.h"

using geom::AffineTransform;
using geom::Point;
using skemo::ZNCurve;
using skemo::ZNLine;
using skemo::ZNPointsArray;
using skemo::ZNSegment;

TEST(ZNSegmentTest, LineDerivesAngleAndRoundedWidthFromItsEnds) {
    struct Case {
        Point start, end;
        AffineTransform transform;
        float angle, width;
    };
    // Angles are counted upwards from 0: the line to (0, -10) has an atan2 of -π/2 and must report
    // 3π/2. Coincident ends give 0 for both measures.
    const Case cases[] = {
        {{0, 0}, {0, 10}, AffineTransform::identity(), float(std::numbers::pi / 2), 10},
        {{0, 0}, {0, -10}, AffineTransform::identity(), float(3 * std::numbers::pi / 2), 10},
        {{4, 4}, {4, 4}, AffineTransform::identity(), 0, 0},
        {{0, 0}, {1, 0}, AffineTransform::makeScale(2.5f, 1), 0, 3},  // 2.5 rounds away from zero
        {{0, 0}, {10, 0}, AffineTransform::makeRotation(std::numbers::pi), float(std::numbers::pi), 10},
    };
    for (const Case& c : cases) {
        // The two 99s match no case, so a case passes only if both are replaced by values measured
        // from the ends.
        ZNLine line(c.start, c.end, 99, 99);
        line.setTransform(c.transform);
        EXPECT_NEAR(line.angle(), c.angle, 1e-6) << c.end.x << "," << c.end.y;
        EXPECT_EQ(line.width(), c.width) << c.end.x << "," << c.end.y;
        EXPECT_GE(line.angle(), 0.0f);
    }
}

TEST(ZNSegmentTest, PlainSegmentMovesItsEndsButKeepsAngleAndWidth) {
    ZNSegment segment({1, 2}, {3, 4}, 0.5f, 7);
    segment.setTransform(AffineTransform::makeTranslation(10, 20));
    EXPECT_EQ(segment.start(), (Point{11, 22}));
    EXPECT_EQ(segment.end(), (Point{13, 24}));
    EXPECT_EQ(segment.angle(), 0.5f);
    EXPECT_EQ(segment.width(), 7);
}

TEST(ZNSegmentTest, CurveMovesEveryPointAndKeepsItsMeasures) {
    const Point points[] = {{0, 0}, {5, 8}, {10, 0}};
    ZNCurve curve({0, 0}, {10, 0}, 0.25f, 10, ZNPointsArray(points), 19.5f);
    // The inner points must move along with the ends, or the two would part: (5, 8) goes to (8,
    // 4).
    curve.setTransform(AffineTransform::makeTranslation(3, -4));
    EXPECT_EQ(curve.start(), (Point{3, -4}));
    EXPECT_EQ(curve.end(), (Point{13, -4}));
    ASSERT_EQ(curve.points().length(), 3);
    EXPECT_EQ(curve.points().CGPointAtIndex(0), (Point{3, -4}));
    EXPECT_EQ(curve.points().CGPointAtIndex(1), (Point{8, 4}));
    EXPECT_EQ(curve.points().CGPointAtIndex(2), (Point{13, -4}));
    EXPECT_EQ(curve.angle(), 0.25f);
    EXPECT_EQ(curve.width(), 10);
    EXPECT_EQ(curve.length(), 19.5f);
}

TEST(ZNSegmentTest, LastSegmentAcceptsEverySegmentKindOnly) {
    auto curve = std::make_shared<ZNCurve>();
    auto line = std::make_shared<ZNLine>();
    // The final entry alone decides: when it is a string the result is null, even though a curve
    // stands before it.
    EXPECT_EQ(skemo::lastZNSegment({line, curve}), curve);
    EXPECT_EQ(skemo::lastZNSegment({curve, line}), line);
    EXPECT_EQ(skemo::lastZNSegment({curve, "end"}), nullptr);
    EXPECT_EQ(skemo::lastZNSegment({}), nullptr);
}
