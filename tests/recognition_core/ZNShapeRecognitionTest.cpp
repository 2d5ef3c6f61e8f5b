/*
 * Exercises recognition from a drawn stroke to its finished record, and the rebuilding of an
 * outline from a record that already has a type. Recognize works on the caller's points in place:
 * closing a stroke puts its last point onto the first, and fitted corners take the place of drawn
 * ones. Tests that use one stroke several times therefore copy or restore it before each run.
 * Outlines are stored relative to the shape's centre and rotation, so they have to be placed back
 * before they can be compared with the stroke.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "recognition/core/ZNShapeRecognition.h"
#include "tests/recognition_core/Strokes.h"

using geom::Point;
using gfx::PathElement;
using gfx::PathElementType;
using skemo::ZNGeomShape;
using skemo::ZNShapeRecognition;

namespace {

constexpr double kPi = std::numbers::pi;

// Builds a new engine for each call, so no result carries over from an earlier stroke. The points
// are taken by non-const reference because the caller may want to look at what recognition did to
// them.
ZNGeomShape recognize(std::vector<Point>& points, int mode = 1, bool shapeRecognition = true) {
    ZNShapeRecognition engine;
    return engine.Recognize(points, {}, mode, shapeRecognition);
}

// A point of the outline placed back in the stroke's coordinates: R(rotation)(P) + center.
Point placed(const ZNGeomShape& shape, Point p) {
    // The rotation comes before the shift; the other way round the centre would be turned as well.
    // With a rotation of π/2 and the centre (5, 5), the local point (10, 0) lands on (5, 15).
    const double c = std::cos(double(shape.rotation));
    const double s = std::sin(double(shape.rotation));
    return {float(p.x * c - p.y * s) + shape.center.x, float(p.x * s + p.y * c) + shape.center.y};
}

// An open arc from (0, 0) bulging downwards to (chord, 0), sagitta `height`.
std::vector<Point> bulge(float chord, float height, int count = 24) {
    // Half the chord, the radius and the radius less the height form a right triangle, which gives
    // r = (c²/4 + h²) / 2h. A chord of 80 and a height of 12.5 give (1600 + 156.25) / 25 = 70.25.
    // The height must be above 0 and at most half the chord, since asin cannot return the half
    // angle of an arc longer than a semicircle.
    const double radius = (chord * chord / 4.0 + double(height) * height) / (2.0 * height);
    const double half = std::asin(chord / 2.0 / radius);
    return strokes::arc({chord / 2, float(height - radius)}, float(radius), kPi / 2 + half, kPi / 2 - half, count);
}

// Adds up the gaps between neighbouring points; an empty stroke or a single point has length 0.
float polylineLength(const std::vector<Point>& points) {
    float length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += strokes::distance(points[i - 1], points[i]);
    return length;
}

}  // namespace

TEST(RecognizeTest, ClosedNeedsNearEndsAndEnoughLength) {
    // A curved stroke of about 85 points whose ends are 79.9 apart is closed; 80.0 apart it is open.
    for (const auto& [chord, closed] : {std::pair{79.9f, true}, std::pair{80.0f, false}}) {
        auto points = bulge(chord, 12.5f);
        // Pins the length, so that the gap between the ends is the only thing that differs in
        // effect between the two cases.
        ASSERT_NEAR(polylineLength(points), 85, 1);
        EXPECT_EQ(recognize(points).closed, closed) << chord;
    }
    // Ends touching but only 79 long: open.
    auto loop = strokes::arc({50, 50}, 79.0f / float(2 * kPi), 0, 2 * kPi, 20);
    // Cosine and sine of 2π are rounded, so the last point may miss the first by a hair. Copying
    // it makes the gap exactly 0 and leaves the length as the only reason to stay open.
    loop.back() = loop.front();
    ASSERT_LT(polylineLength(loop), 80);
    EXPECT_FALSE(recognize(loop).closed);
}

TEST(RecognizeTest, TwoPointsAreALineThatIsNeverClosed) {
    std::vector<Point> points{{10, 10}, {40, 50}};
    const ZNGeomShape shape = recognize(points);
    EXPECT_EQ(shape.type, skemo::ShapeTypeLine);
    EXPECT_FALSE(shape.closed);
    // The centre of a line is the midpoint of its ends: (10 + 40) / 2 = 25 and (10 + 50) / 2 = 30.
    EXPECT_EQ(shape.center, (Point{25, 30}));
    ASSERT_EQ(shape.count, 2);
    EXPECT_EQ(shape.elements[0].type, PathElementType::Move);
    EXPECT_EQ(shape.elements[1].type, PathElementType::Line);
}

TEST(RecognizeTest, OnePointIsALineOfLengthZero) {
    std::vector<Point> points{{7, 9}};
    const ZNGeomShape shape = recognize(points);
    EXPECT_EQ(shape.type, skemo::ShapeTypeLine);
    // A single point has no direction, so the angle has to settle on 0. Its outline is still a
    // move and a line, both at the local origin.
    EXPECT_EQ(shape.rotation, 0.0f);
    EXPECT_EQ(shape.center, (Point{7, 9}));
    ASSERT_EQ(shape.count, 2);
    EXPECT_EQ(shape.elements[1].points[0], (Point{0, 0}));
}

TEST(RecognizeTest, TwoStraightPiecesAreAnOpenPolylineEvenWhenTheEndsMeet) {
    for (const Point end : {Point{0, 0}, Point{20, 150}}) {
        // With the end at (0, 0) the stroke is about 330 long and has no gap, which would close a
        // curved stroke, yet two straight pieces enclose no area and stay open.
        auto points = strokes::polyline({{0, 0}, {160, 40}, end}, 8);
        const ZNGeomShape shape = recognize(points);
        EXPECT_EQ(shape.type, skemo::ShapeTypePolygon);
        EXPECT_FALSE(shape.closed);
        EXPECT_EQ(shape.rotation, 0.0f);
        ASSERT_EQ(shape.count, 3);
        EXPECT_EQ(shape.elements[2].type, PathElementType::Line);
    }
}

// A line within 15° of the horizontal is turned onto it; one further off keeps its angle. Either way its
// outline lies on the local x axis.
TEST(RecognizeTest, LinesSnapToTheAxesWithinFifteenDegrees) {
    struct Case {
        double degrees;
        double rotation;
    };
    // The vertical attracts lines in the same way: 80° and 100° both become 90°, while -60° is 30°
    // away from it and stays. -170° goes to -180° and not to 180°, so the sign of the drawn angle
    // is kept.
    for (const Case c : {Case{10, 0}, Case{20, 20}, Case{-170, -180}, Case{80, 90}, Case{100, 90}, Case{-60, -60}}) {
        const double a = c.degrees * kPi / 180;
        auto points = strokes::polyline({{300, 300}, {300 + float(200 * std::cos(a)), 300 + float(200 * std::sin(a))}});
        const ZNGeomShape shape = recognize(points);
        ASSERT_EQ(shape.type, skemo::ShapeTypeLine) << c.degrees;
        EXPECT_NEAR(shape.rotation, c.rotation * kPi / 180, 1e-5) << c.degrees;
        for (const PathElement& e : shape.elements) EXPECT_NEAR(e.points[0].y, 0, 1e-3) << c.degrees;
        // The signed difference shows that the outline runs from the drawn start to the drawn end,
        // and that turning the line onto an axis does not shorten it.
        EXPECT_NEAR(shape.elements[1].points[0].x - shape.elements[0].points[0].x, 200, 0.01) << c.degrees;
    }
}

TEST(RecognizeTest, HandDrawnFixturesBecomeTheirShapes) {
    struct Case {
        const char* file;
        std::uint32_t type;
    };
    for (const Case c : {Case{"circle.json", skemo::ShapeTypeCircle}, Case{"rectangle.json", skemo::ShapeTypeRectangle},
                         Case{"triangle.json", skemo::ShapeTypeTriangle}}) {
        auto points = strokes::loadFixture(c.file);
        // A fixture that fails to load comes back empty, and front() on an empty vector is
        // undefined, so the test has to stop here in that case.
        ASSERT_GT(points.size(), 20u) << c.file;
        // Taken by value before recognition, which rewrites the vector.
        const Point drawnFirst = points.front();
        const ZNGeomShape shape = recognize(points);
        EXPECT_EQ(shape.type, c.type) << c.file;
        EXPECT_TRUE(shape.closed) << c.file;
        // A closed stroke ends on its first point.
        EXPECT_EQ(points.back(), points.front()) << c.file;
        EXPECT_EQ(points.front(), drawnFirst) << c.file;
    }
}

TEST(RecognizeTest, CircleIsAMoveAndFourCubicsAboutItsCentre) {
    auto points = strokes::loadFixture("circle.json");
    const ZNGeomShape shape = recognize(points);
    ASSERT_EQ(shape.type, skemo::ShapeTypeCircle);
    EXPECT_EQ(shape.rotation, 0.0f);
    EXPECT_NEAR(shape.a, 90, 4);
    EXPECT_NEAR(shape.center.x, 250, 3);
    EXPECT_NEAR(shape.center.y, 200, 3);
    // One move and four cubics of a quarter turn each. The third control value of a cubic is its
    // end point, so element 2 ends half a turn on, at (-a, 0), and element 4 is back at (a, 0).
    ASSERT_EQ(shape.count, 5);
    EXPECT_EQ(shape.elements[0].type, PathElementType::Move);
    EXPECT_NEAR(shape.elements[0].points[0].x, shape.a, 1e-4);
    EXPECT_EQ(shape.elements[0].points[0].y, 0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(shape.elements[size_t(i)].type, PathElementType::Cubic);
    EXPECT_NEAR(shape.elements[2].points[2].x, -shape.a, 1e-4);
    EXPECT_NEAR(shape.elements[4].points[2].x, shape.a, 1e-4);
}

// The outline of a fitted polygon is in the shape's frame: put back by the rotation and the centre it lies on
// the fitted corners, which have replaced the drawn ones in the stroke.
TEST(RecognizeTest, FittedCornersReplaceTheDrawnOnesAndTheOutlineSitsOnThem) {
    const double a = 35 * kPi / 180;  // far from any right angle, so the rectangle keeps its rotation
    const auto corner = [&](float x, float y) {
        return Point{200 + float(x * std::cos(a) - y * std::sin(a)), 100 + float(x * std::sin(a) + y * std::cos(a))};
    };
    // The stroke stops at (0, 6), 6 short of its start, which is near enough to be closed. All
    // corners are a few units off a true rectangle, so the fit has to even them out.
    auto points = strokes::polyline({corner(0, 0), corner(203, 2), corner(199, 101), corner(-2, 98), corner(0, 6)});
    const ZNGeomShape shape = recognize(points);
    ASSERT_EQ(shape.type, skemo::ShapeTypeRectangle);
    // The rotation follows the first side as drawn, from (0, 0) to (203, 2). That side rises by
    // atan2(2, 203), about 0.56°, so the result is about 35.56° and not 35°.
    EXPECT_NEAR(shape.rotation, std::atan2(2.0, 203.0) + a, 1e-5);
    ASSERT_EQ(shape.count, 5);
    // Each outline point is a corner of the stroke; the corners form a right-angled rectangle.
    std::vector<Point> corners;
    for (const PathElement& e : shape.elements) corners.push_back(placed(shape, e.points[0]));
    for (const Point& c : corners) {
        const bool inStroke =
            std::any_of(points.begin(), points.end(), [&](Point p) { return strokes::distance(p, c) < 1e-3f; });
        EXPECT_TRUE(inStroke) << c.x << "," << c.y;
    }
    // The mean lengths of the opposite sides as drawn: (203.01 + 201.02) / 2 and (99.08 + 98.02) / 2.
    EXPECT_NEAR(strokes::distance(corners[0], corners[1]), 202.02, 0.05);
    EXPECT_NEAR(strokes::distance(corners[1], corners[2]), 98.55, 0.05);
    // A diagonal of hypot(202.02, 98.55), about 224.78, is possible only if the angle between the
    // two sides is a right one.
    EXPECT_NEAR(strokes::distance(corners[0], corners[2]), std::hypot(202.02, 98.55), 0.05);
    EXPECT_NEAR(shape.elements[1].points[0].y, shape.elements[0].points[0].y, 1e-3);
    // Exact equality: the closing line must end on the very point the move started from.
    EXPECT_EQ(shape.elements[4].points[0], shape.elements[0].points[0]);
}

TEST(RecognizeTest, NearlyAxisAlignedRectangleIsTurnedStraight) {
    // The first side climbs 8 over 200, about 2.3°, which is close enough to the horizontal for
    // the rotation to become exactly 0. The outline's sides must then be level and upright
    // themselves.
    auto points = strokes::polyline({{100, 100}, {300, 108}, {296, 210}, {97, 203}, {101, 108}});
    const ZNGeomShape shape = recognize(points);
    ASSERT_EQ(shape.type, skemo::ShapeTypeRectangle);
    EXPECT_EQ(shape.rotation, 0.0f);
    EXPECT_NEAR(shape.elements[1].points[0].y, shape.elements[0].points[0].y, 1e-3);
    EXPECT_NEAR(shape.elements[2].points[0].x, shape.elements[1].points[0].x, 1e-3);
}

TEST(RecognizeTest, ClosedCurvesThatAreNeitherCircleNorEllipseAreFreeCurves) {
    std::vector<Point> lobes;
    for (int i = 0; i <= 72; ++i) {
        const double t = 2 * kPi * i / 72;
        // The radius swings between 55 and 145 three times per turn, far from any circle or
        // ellipse. Step 72 completes the turn and brings the stroke back to its start.
        const double r = 100 + 45 * std::cos(3 * t);
        lobes.push_back({300 + float(r * std::cos(t)), 300 + float(r * std::sin(t))});
    }
    const ZNGeomShape shape = recognize(lobes);
    EXPECT_EQ(shape.type, skemo::ShapeTypeFreeCurve);
    EXPECT_TRUE(shape.closed);
    EXPECT_EQ(shape.rotation, 0.0f);
}

TEST(RecognizeTest, TiltedEllipseKeepsItsAxesAndRotation) {
    const double tilt = 30 * kPi / 180;
    std::vector<Point> points;
    for (int i = 0; i <= 60; ++i) {
        // The stroke starts 0.1 rad past the tip of the long axis, whereas the fitted outline
        // starts at the tip itself, at (a, 0) before the rotation is applied.
        const double t = 2 * kPi * i / 60 + 0.1;
        const double x = 120 * std::cos(t), y = 60 * std::sin(t);
        points.push_back({400 + float(x * std::cos(tilt) - y * std::sin(tilt)),
                          300 + float(x * std::sin(tilt) + y * std::cos(tilt))});
    }
    const ZNGeomShape shape = recognize(points);
    ASSERT_EQ(shape.type, skemo::ShapeTypeEllipse);
    EXPECT_NEAR(shape.a, 120, 2);
    EXPECT_NEAR(shape.b, 60, 4);
    EXPECT_NEAR(std::sin(2 * double(shape.rotation)), std::sin(2 * tilt), 0.05);  // the axis, either way along it
    EXPECT_NEAR(shape.elements[0].points[0].x, shape.a, 1e-3);
    EXPECT_NEAR(shape.elements[0].points[0].y, 0, 1e-3);
}

// With the switch off, strokes are never closed, and with mode 0 every piece, straight or not, is fitted by curves.
TEST(RecognizeTest, FreeCurveModeFitsEveryPiece) {
    auto points = strokes::polyline({{0, 0}, {200, 0}, {200, 120}, {0, 120}, {0, 4}});
    const auto before = points;
    for (const bool shapeRecognition : {false, true}) {
        // The previous pass may have moved points, so each pass starts from the drawn stroke.
        points = before;
        const ZNGeomShape shape = recognize(points, 0, shapeRecognition);
        EXPECT_EQ(shape.type, skemo::ShapeTypeFreeCurve);
        EXPECT_EQ(shape.closed, shapeRecognition);
        EXPECT_EQ(shape.rotation, 0.0f);
        EXPECT_GE(shape.count, 5);  // a move and at least one cubic for each of the four pieces
        EXPECT_EQ(shape.elements[0].type, PathElementType::Move);
        for (int i = 1; i < shape.count; ++i) EXPECT_EQ(shape.elements[size_t(i)].type, PathElementType::Cubic);
        // Closing is visible in the points: with the switch on the end is put onto the start, with
        // it off the two stay 4 apart.
        EXPECT_EQ(points.back() == points.front(), shapeRecognition);
    }
    // Mode 1 with the switch off still tells straight from curved, but nothing closes.
    points = before;
    const ZNGeomShape open = recognize(points, 1, false);
    EXPECT_EQ(open.type, skemo::ShapeTypePolygon);
    EXPECT_FALSE(open.closed);
    // An open polyline leaves the stroke as it was drawn: no end is moved and no fitted corner is
    // written back.
    EXPECT_EQ(points, before);
}

// Two straight sides and an arc back to the start: the break between the sides stays, the one where the arc
// begins is merged away, so the stroke is a straight piece and a curved one.
TEST(RecognizeTest, MixedStraightAndCurvedClosedStrokeIsAFreeCurve) {
    auto points = strokes::polyline({{0, 0}, {200, 0}, {200, 200}}, 8);
    // The circle about (100, 100) with radius 141.42 passes through (200, 200) at π/4 and through
    // (0, 0) at 1.25π. Ending at 1.22π leaves a gap of about 13, small enough for the stroke to be
    // closed.
    const auto round = strokes::arc({100, 100}, float(100 * std::sqrt(2.0)), kPi / 4, 1.22 * kPi, 40);
    // The arc's first point is skipped because the polyline already ends there; a repeated sample
    // would add a step of length zero.
    points.insert(points.end(), round.begin() + 1, round.end());
    const ZNGeomShape shape = recognize(points);
    EXPECT_EQ(shape.type, skemo::ShapeTypeFreeCurve);
    EXPECT_TRUE(shape.closed);
    EXPECT_EQ(shape.elements[1].type, PathElementType::Line);
    EXPECT_EQ(shape.elements.back().type, PathElementType::Cubic);
}

// Degenerate strokes of every kind still give a finite result in every mode.
TEST(RecognizeTest, DegenerateStrokesGiveNoNaN) {
    // These cover single and repeated points, strokes that run back over themselves and a sliver
    // 0.0001 high. In the last one the offsets vanish altogether: floats near 1e6 are 0.0625
    // apart, so adding 0.01 gives 1e6 again and all four points coincide.
    std::vector<std::vector<Point>> cases{
        {{3, 3}},
        {{3, 3}, {3, 3}},
        std::vector<Point>(50, Point{120, 80}),
        {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 0}, {0, 0}, {0, 0}},
        strokes::polyline({{0, 0}, {200, 0}, {0, 0}, {200, 0}, {0, 0}}),
        strokes::polyline({{0, 0}, {100, 0}, {100, 0.0001f}, {0, 0.0001f}, {0, 0}}),
        {{1e6f, 1e6f}, {1e6f + 0.01f, 1e6f}, {1e6f, 1e6f + 0.01f}, {1e6f, 1e6f}},
    };
    std::vector<Point> jitter;
    // Forty samples on only six positions, 0.001 apart: the points differ, but the stroke has next
    // to no extent.
    for (int i = 0; i < 40; ++i) jitter.push_back({50 + float(i % 3) * 0.001f, 50 + float(i % 2) * 0.001f});
    cases.push_back(jitter);
    std::vector<Point> doubledSquare;
    for (const Point& p : strokes::polyline({{0, 0}, {120, 0}, {120, 120}, {0, 120}, {0, 0}})) {
        doubledSquare.push_back(p);
        doubledSquare.push_back(p);
    }
    cases.push_back(doubledSquare);

    for (size_t c = 0; c < cases.size(); ++c) {
        for (const auto& [mode, on] :
             {std::pair{1, true}, std::pair{1, false}, std::pair{0, true}, std::pair{0, false}}) {
            // A fresh copy for each combination, as recognition may alter the points.
            auto points = cases[c];
            const ZNGeomShape shape = recognize(points, mode, on);
            EXPECT_TRUE(strokes::allFinite(shape)) << "case " << c << " mode " << mode << " on " << on;
            // Even a stroke without extent gets a move and one further element, so code that draws
            // the outline has something to work with.
            EXPECT_GE(shape.count, 2) << "case " << c;
            // The stroke is rewritten in place, so its points need the same check as the shape.
            for (const Point& p : points) EXPECT_TRUE(strokes::isFinite(p)) << "case " << c;
        }
    }
    // The doubled square is still a square.
    auto points = doubledSquare;
    EXPECT_EQ(recognize(points).type, skemo::ShapeTypeSquare);
}

TEST(RecognizeTest, EmptyStrokeIsRefused) {
    ZNShapeRecognition engine;
    std::vector<Point> none;
    // No points means no shape: the record comes back with type 0 and no outline.
    const ZNGeomShape shape = engine.Recognize(none, {}, 1, true);
    EXPECT_EQ(shape.type, 0u);
    EXPECT_EQ(shape.count, 0);
    EXPECT_TRUE(shape.elements.empty());
}

TEST(RecognizeTest, EngineKeepsTheLastResultUntilFreed) {
    ZNShapeRecognition engine;
    auto points = strokes::loadFixture("triangle.json");
    ZNGeomShape shape = engine.Recognize(points, {}, 1, true);
    EXPECT_EQ(engine.shape().type, shape.type);
    EXPECT_EQ(engine.shape().elements, shape.elements);
    // Called on the class with the caller's record, which it empties; no engine takes part in the
    // call.
    ZNShapeRecognition::FreeGeomShape(shape);
    EXPECT_EQ(shape.count, 0);
    EXPECT_TRUE(shape.elements.empty());
}

TEST(FillGeomShapeTest, RebuildsTheOutlineOfEachType) {
    ZNShapeRecognition engine;
    std::vector<Point> quad{{0, 0}, {100, 0}, {100, 50}, {0, 50}};

    ZNGeomShape circle;
    circle.type = skemo::ShapeTypeCircle;
    circle.a = 30;
    // The outline depends on a alone, not on the points: it starts at (30, 0) and the first
    // quarter ends at (0, 30).
    engine.FillGeomShape(circle, quad, true);
    ASSERT_EQ(circle.count, 5);
    EXPECT_EQ(circle.elements[0], PathElement::move({30, 0}));
    EXPECT_EQ(circle.elements[1].points[2], (Point{0, 30}));

    ZNGeomShape ellipse;
    ellipse.type = skemo::ShapeTypeEllipse;
    ellipse.a = 40;
    ellipse.b = 20;
    ellipse.rotation = float(kPi / 2);
    engine.FillGeomShape(ellipse, quad, true);
    ASSERT_EQ(ellipse.count, 5);
    // Here the rotation is worked into the outline itself: the tip (40, 0), turned by π/2, becomes
    // (0, 40). A recognised ellipse instead starts at (a, 0) and leaves the rotation to the
    // record.
    EXPECT_NEAR(ellipse.elements[0].points[0].x, 0, 1e-4);
    EXPECT_NEAR(ellipse.elements[0].points[0].y, 40, 1e-4);

    for (const std::uint32_t type : {2u, 3u, 4u, 5u}) {
        for (const bool closed : {true, false}) {
            ZNGeomShape polygon;
            polygon.type = type;
            polygon.closed = closed;
            engine.FillGeomShape(polygon, quad, true);
            // The four points are used as they are, one element each; a closed record adds a line
            // back to the first.
            ASSERT_EQ(polygon.count, closed ? 5 : 4) << type;
            EXPECT_EQ(polygon.elements[0], PathElement::move({0, 0}));
            EXPECT_EQ(polygon.elements[3], PathElement::line({0, 50}));
            if (closed) {
                EXPECT_EQ(polygon.elements[4], PathElement::line({0, 0}));
            }
        }
    }

    ZNGeomShape line;
    line.type = skemo::ShapeTypeLine;
    engine.FillGeomShape(line, quad, true);
    ASSERT_EQ(line.count, 2);
    // A line takes the first and the last point and skips those between, so it ends at (0, 50).
    EXPECT_EQ(line.elements[1], PathElement::line({0, 50}));
}

TEST(FillGeomShapeTest, FreeCurvesGoThroughRecognitionInFreeCurveMode) {
    ZNShapeRecognition engine;
    for (const std::uint32_t type : {8u, 100u}) {
        auto points = strokes::polyline({{0, 0}, {100, 0}, {100, 60}});
        ZNGeomShape shape;
        shape.type = type;
        // Values that the stroke itself would not produce, so the checks below notice if they get
        // overwritten.
        shape.center = {-5, -5};
        shape.a = 3;
        engine.FillGeomShape(shape, points, true);
        EXPECT_EQ(shape.type, skemo::ShapeTypeFreeCurve);
        EXPECT_GE(shape.count, 3);
        // The outline is relative to the centre of the points' bounding box; the record's own fields stay.
        EXPECT_EQ(shape.elements[0], PathElement::move({-50, -30}));
        EXPECT_EQ(shape.center, (Point{-5, -5}));
        EXPECT_EQ(shape.a, 3.0f);
    }
}

TEST(FillGeomShapeTest, UnsupportedTypeIsReportedAndChangesNothing) {
    ZNShapeRecognition engine;
    std::vector<Point> points{{0, 0}, {10, 10}};
    for (const std::uint32_t type : {0u, 7u, 9u, 11u, 101u}) {
        ZNGeomShape shape;
        shape.type = type;
        // A marker outline that must survive the call unchanged.
        shape.elements = {PathElement::move({1, 2})};
        shape.count = 1;
        // Each capture has to be ended by GetCapturedStdout before the next pass starts one, since
        // GoogleTest allows a single stdout capture at a time. The message is compared whole and
        // has no line break at its end.
        testing::internal::CaptureStdout();
        engine.FillGeomShape(shape, points, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "ZNShapeRecognition::FillGeomShape: Unsupported shape type.");
        EXPECT_EQ(shape.count, 1);
        EXPECT_EQ(shape.elements, (skemo::Outline{PathElement::move({1, 2})}));
        EXPECT_EQ(shape.type, type);
    }
}

TEST(RecognizeTest, StrokesWhoseShapeWouldNotBeFiniteAreRefused) {
    // Near a float's limits the fitting's sums overflow; such a stroke gives the empty record, never a shape
    // with an infinite or undefined centre, size or outline.
    constexpr float big = 3.0e38f;
    // The variable hides the namespace of the same name, yet strokes::arc still resolves, because
    // a name before :: is looked up among namespaces and types only.
    const std::vector<std::vector<Point>> strokes = {
        {{-big, -big}, {big, -big}, {big, big}, {-big, big}, {-big, -big}},
        {{-big, 0}, {big, 0}},
        strokes::arc({0, 0}, big, 0, 2 * kPi, 40),
        {{-big, -big}, {0, big}, {big, -big}, {0, -big * 0.5f}, {-big, big}},
    };
    for (int mode : {1, 0}) {
        for (std::vector<Point> points : strokes) {
            const ZNGeomShape shape = recognize(points, mode);
            EXPECT_EQ(shape.type, 0u);
            EXPECT_TRUE(shape.elements.empty());
            EXPECT_EQ(shape.center, Point());
        }
    }
    // Large strokes whose sums stay within range are still recognised.
    std::vector<Point> large = {{-1e30f, -1e30f}, {1e30f, -1e30f}};
    // The length, 2e30, fits a float, while its square, 4e60, would not; a sum of squares in
    // single precision would overflow here.
    EXPECT_EQ(recognize(large).type, skemo::ShapeTypeLine);
}
