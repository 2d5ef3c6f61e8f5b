#include <gtest/gtest.h>

#include <numbers>

#include "recognition/core/StrokeSegmentation.h"
#include "tests/recognition_core/Strokes.h"

using geom::Point;
using skemo::IsStraight;
using skemo::SegmentStroke;
using skemo::StrokeSegment;

namespace {

std::vector<int> breaksOf(const std::vector<StrokeSegment>& pieces) {
    std::vector<int> breaks{pieces.front().start};
    for (const StrokeSegment& p : pieces) breaks.push_back(p.end);
    return breaks;
}

}  // namespace

TEST(StrokeSegmentationTest, StraightWithinNinePercentOfTheChord) {
    struct Case {
        std::vector<Point> points;
        bool straight;
    };
    const Case cases[] = {
        {{{0, 0}, {50, 9}, {100, 0}}, true},  // at the bound
        {{{0, 0}, {50, -9.1f}, {100, 0}}, false},
        {{{0, 0}, {30, 1}, {60, -2}, {100, 0}}, true},
        {{{5, 5}}, true},                     // one point: a line of length 0
        {{{5, 5}, {5, 5}, {5, 5}}, true},     // coincident points: still a line
        {{{0, 0}, {40, 30}, {0, 0}}, false},  // ends coincide but the run goes somewhere: not a line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsStraight(c.points, 0, int(c.points.size()) - 1), c.straight) << c.points[1 % c.points.size()].y;
    }
    const Point two[] = {{0, 0}, {10, 10}};
    EXPECT_TRUE(IsStraight(two, 1, 0));
}

TEST(StrokeSegmentationTest, CornersOfARectangleBreakTheStroke) {
    const auto points = strokes::polyline({{0, 0}, {160, 0}, {160, 96}, {0, 96}, {0, 8}}, 8);
    const auto pieces = SegmentStroke(points, {});
    EXPECT_EQ(breaksOf(pieces), (std::vector<int>{0, 20, 32, 52, 63}));
}

TEST(StrokeSegmentationTest, SmoothCurveIsOnePiece) {
    const auto points = strokes::arc({0, 0}, 100, 0, 1.7 * std::numbers::pi, 60);
    const auto pieces = SegmentStroke(points, {});
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].start, 0);
    EXPECT_EQ(pieces[0].end, 59);
}

// With timestamps a corner counts only where the finger paused for 0.2 s after it.
TEST(StrokeSegmentationTest, CornerWithoutPauseIsNoBreak) {
    const auto points = strokes::polyline({{0, 0}, {96, 0}, {96, 96}}, 8);  // the corner is point 12
    for (const double pause : {0.05, 0.19, 0.21, 0.5}) {
        std::vector<double> times;
        double t = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            times.push_back(t);
            t += i == 12 ? pause : 0.01;
        }
        const auto pieces = SegmentStroke(points, times);
        const bool broken = pause >= 0.2;
        EXPECT_EQ(breaksOf(pieces), broken ? (std::vector<int>{0, 12, 24}) : (std::vector<int>{0, 24})) << pause;
    }
}

// Between two curved pieces a break survives only where the stroke folds back sharply.
TEST(StrokeSegmentationTest, SharpFoldBetweenCurvesStays) {
    auto points = strokes::arc({100, 0}, 100, std::numbers::pi, std::numbers::pi / 2, 20);  // ends at (100, 100)
    const auto back = strokes::arc({130, 20}, 85.44f, 1.9, 3.0, 20);
    points.insert(points.end(), back.begin() + 1, back.end());
    const auto pieces = SegmentStroke(points, {});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].end, 19);
}

// A finger that rests makes the same sample twice. The corner must still be seen, from the nearest distinct
// neighbours, instead of its angle turning into NaN.
TEST(StrokeSegmentationTest, RepeatedSamplesDoNotHideCorners) {
    const auto drawn = strokes::polyline({{0, 0}, {160, 0}, {160, 96}, {0, 96}, {0, 8}}, 8);
    std::vector<Point> doubled;
    for (const Point& p : drawn) {
        doubled.push_back(p);
        doubled.push_back(p);
    }
    const auto pieces = SegmentStroke(doubled, {});
    ASSERT_EQ(pieces.size(), 4u);
    for (size_t k = 0; k + 1 < pieces.size(); ++k) {
        const Point corner = doubled[size_t(pieces[k].end)];
        EXPECT_TRUE(corner == (Point{160, 0}) || corner == (Point{160, 96}) || corner == (Point{0, 96})) << k;
    }
}
