/*
 * Checks that shapes are moved so that the middle of their bounding box lies on the origin, for
 * plain points as well as for segments and curves. Both normalizing calls change their input in
 * place, so the tests read the same objects afterwards.
 */
#include <gtest/gtest.h>

#include "model/document/ZNShape.h"
#include "recognition/core/ZNCurve.h"
#include "recognition/core/ZNPointsArray.h"
#include "recognition/core/ZNSegment.h"

using skemo::ZNPointsArray;
using skemo::ZNSegment;
using skemo::ZNShape;

TEST(ZNShapeTest, PointsAreCentredOnTheOrigin) {
    // The box runs from 10 to 30 across and 10 to 50 down, so its centre is (20, 30) and (10, 10)
    // moves to (-10, -20).
    const geom::Point input[] = {{10, 10}, {30, 10}, {30, 50}};
    ZNPointsArray points(input);
    ZNShape::normalizePoints(points);
    EXPECT_EQ(points.CGPointAtIndex(0), (geom::Point{-10, -20}));
    EXPECT_EQ(points.CGPointAtIndex(1), (geom::Point{10, -20}));
    EXPECT_EQ(points.CGPointAtIndex(2), (geom::Point{10, 20}));
    const geom::Rect frame = points.frame();
    EXPECT_FLOAT_EQ(frame.midX(), 0);
    EXPECT_FLOAT_EQ(frame.midY(), 0);

    ZNPointsArray empty;
    ZNShape::normalizePoints(empty);
    EXPECT_EQ(empty.length(), 0);
}

TEST(ZNShapeTest, SegmentsMoveByHalfTheirBox) {
    auto first = std::make_shared<ZNSegment>(geom::Point{0, 0}, geom::Point{40, 0}, 0.0f, 40.0f);
    auto second = std::make_shared<ZNSegment>(geom::Point{40, 0}, geom::Point{40, 20}, 1.5708f, 20.0f);
    // The string must be skipped without harm. The two segments share one box of 40 by 20, so both
    // move by (-20, -10).
    ZNShape::normalizeSegments(base::Array{first, second, "not a segment"});
    EXPECT_EQ(first->start(), (geom::Point{-20, -10}));
    EXPECT_EQ(first->end(), (geom::Point{20, -10}));
    EXPECT_EQ(second->end(), (geom::Point{20, 10}));
    ZNShape::normalizeSegments(base::Array{});  // nothing to do

    // A polygon whose box lies away from the origin is centred too, not left offset by the box's origin.
    auto away = std::make_shared<ZNSegment>(geom::Point{100, 100}, geom::Point{140, 120}, 0.5f, 45.0f);
    // The box's centre is (120, 110), which is subtracted from both ends.
    ZNShape::normalizeSegments(base::Array{away});
    EXPECT_EQ(away->start(), (geom::Point{-20, -10}));
    EXPECT_EQ(away->end(), (geom::Point{20, 10}));
}

TEST(ZNShapeTest, CurvesWidenTheBoxByTheirPoints) {
    // The ends alone give a box without height. The middle point raises it to 30, so the start
    // moves by -15 and not 0.
    const geom::Point bulge[] = {{0, 0}, {50, 30}, {100, 0}};
    auto curve = std::make_shared<skemo::ZNCurve>(geom::Point{0, 0}, geom::Point{100, 0}, 0.0f, 100.0f,
                                                  ZNPointsArray(bulge), 120.0f);
    ZNShape::normalizeSegments(base::Array{curve});
    EXPECT_EQ(curve->start(), (geom::Point{-50, -15}));
}
