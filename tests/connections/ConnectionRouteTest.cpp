#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/ArrowHeads.h"
#include "model/ConnectionRoute.h"

using skemo::ConnectionEnd;
using skemo::ConnectionInputs;
using skemo::ConnectionRoute;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A rectangular item: its outline, frame and centre.
struct Box {
    gfx::Path outline;
    geom::Rect frame;
    geom::Point centre;

    Box(float x, float y, float w, float h) : frame(x, y, w, h), centre(x + w / 2, y + h / 2) {
        outline.addRect(frame);
    }
    ConnectionEnd end() const { return {centre, frame, &outline}; }
};

const gfx::Path* arrow(std::uint32_t style) {
    static const auto table = [] {
        std::array<gfx::Path, 8> paths;
        for (std::uint32_t s = 1; s <= 7; ++s) skemo::initializeArrowHead(paths[s], s);
        return paths;
    }();
    return (style >= 1 && style <= 7) ? &table[style] : nullptr;
}

ConnectionInputs inputs(const Box& a, const Box& b, std::uint32_t style, std::uint32_t head = 1,
                        std::uint32_t tail = 0) {
    ConnectionInputs in;
    in.connectionStyle = style;
    in.headArrow = arrow(head);
    in.tailArrow = arrow(tail);
    in.obj1 = a.end();
    in.obj2 = b.end();
    return in;
}

ConnectionRoute routed(const ConnectionInputs& in) {
    ConnectionRoute route;
    route.update(in);
    return route;
}

// Calls `visit` with points along every piece of an open route, 20 per piece.
template <typename Visit>
void forEachRoutePoint(const gfx::Path& path, Visit&& visit) {
    geom::Point current;
    for (const gfx::PathElement& e : path.elements()) {
        const auto& p = e.points;
        for (int i = 0; i <= 20 && e.type != gfx::PathElementType::Move; ++i) {
            const float t = static_cast<float>(i) / 20.0f, m = 1.0f - t;
            switch (e.type) {
                case gfx::PathElementType::Line:
                    visit(geom::Point{m * current.x + t * p[0].x, m * current.y + t * p[0].y});
                    break;
                case gfx::PathElementType::Quadratic:
                    visit(geom::Point{m * m * current.x + 2 * t * m * p[0].x + t * t * p[1].x,
                                      m * m * current.y + 2 * t * m * p[0].y + t * t * p[1].y});
                    break;
                case gfx::PathElementType::Cubic:
                    visit(geom::Point{
                        m * m * m * current.x + 3 * t * m * m * p[0].x + 3 * t * t * m * p[1].x + t * t * t * p[2].x,
                        m * m * m * current.y + 3 * t * m * m * p[0].y + 3 * t * t * m * p[1].y + t * t * t * p[2].y});
                    break;
                default:
                    break;
            }
        }
        if (e.pointCount() > 0) current = p[static_cast<std::size_t>(e.pointCount() - 1)];
    }
}

}  // namespace

TEST(ConnectionRouteTest, DefaultsGiveAStraightLineWithATriangleAtTheHead) {
    // Arc with no fillet, head triangle, no tail, line width 3.
    const Box a(0, 0, 100, 100), b(300, 0, 100, 100);
    const ConnectionRoute route = routed(inputs(a, b, skemo::ConnectionStyleArc));
    EXPECT_EQ(route.internalConnectionStyle(), 1u);
    EXPECT_EQ(route.startIntersection(), (geom::Point{100, 50}));
    EXPECT_EQ(route.endIntersection(), (geom::Point{300, 50}));
    EXPECT_FLOAT_EQ(route.startOffset(), 2.5f);
    EXPECT_FLOAT_EQ(route.endOffset(), 17.5f);
    // The arc's control point sits on the centre line, so the route is straight.
    EXPECT_EQ(route.cpoint(), (geom::Point{200, 50}));
    EXPECT_FLOAT_EQ(route.path().currentPoint().x, 300.0f - 17.5f);
    ASSERT_TRUE(route.headArrowPath());
    EXPECT_FALSE(route.tailArrowPath());
    // The triangle is 15 points long, with its tip 2.5 points off the outline.
    const geom::Rect head = route.headArrowPath()->boundingBox();
    EXPECT_NEAR(head.maxX(), 297.5f, 1e-4f);
    EXPECT_NEAR(head.width(), 15.0f, 1e-4f);
    EXPECT_NEAR(head.height(), 15.0f, 1e-4f);
    EXPECT_EQ(route.position(), (geom::Point{200, 50}));
    EXPECT_FLOAT_EQ(route.scale(), 3.0f);
}

TEST(ConnectionRouteTest, FallsBackToStraightWhereTheStyleCannotBeDrawn) {
    const struct {
        const char* name;
        Box start, end;
        std::uint32_t style;
        std::uint32_t head, tail;
        std::uint32_t drawn;
    } cases[] = {
        // Exactly level: no direction, so none of the bent styles.
        {"level elbow", {0, 0, 100, 100}, {300, 0, 100, 100}, 2, 1, 0, 0},
        {"level double elbow", {0, 0, 100, 100}, {300, 0, 100, 100}, 3, 1, 0, 0},
        {"level s-curve", {0, 0, 100, 100}, {300, 0, 100, 100}, 4, 1, 0, 0},
        // The elbow's corner (end.x, start.y) falls inside the end item.
        {"corner in end frame", {0, 0, 100, 100}, {300, 40, 100, 100}, 2, 0, 0, 0},
        // The elbow's last leg, from y = 50 down to the end item's top, runs 42 points: room enough without
        // arrowheads (2.5 + 2.5 + 5) but not with a triangle at each end (17.5 + 17.5 + 5). The end lies far to
        // the side so that the centre line is nearly level.
        {"last leg without heads", {0, 0, 100, 100}, {1000, 92, 100, 100}, 2, 0, 0, 2},
        {"last leg with heads", {0, 0, 100, 100}, {1000, 92, 100, 100}, 2, 1, 1, 0},
        // At 9 points it is too short even without heads, at 11 it is not.
        {"last leg under ten", {0, 0, 100, 100}, {1000, 59, 100, 100}, 2, 0, 0, 0},
        {"last leg over ten", {0, 0, 100, 100}, {1000, 61, 100, 100}, 2, 0, 0, 2},
        // The two-bend styles need room in the leaving direction.
        {"double elbow apart", {0, 0, 100, 100}, {300, 150, 100, 100}, 3, 1, 0, 3},
        {"s-curve too close", {0, 0, 100, 100}, {120, 150, 100, 100}, 4, 1, 1, 0},
        {"bracket level", {0, 0, 100, 100}, {300, 0, 100, 100}, 5, 1, 0, 5},
        {"straight", {0, 0, 100, 100}, {300, 0, 100, 100}, 0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        const ConnectionRoute route = routed(inputs(c.start, c.end, c.style, c.head, c.tail));
        EXPECT_EQ(route.internalConnectionStyle(), c.drawn) << c.name;
        EXPECT_FALSE(route.path().isEmpty()) << c.name;
    }
}

TEST(ConnectionRouteTest, DirectionFlagsAndInversion) {
    const Box a(0, 0, 100, 100);
    const Box right(400, 200, 100, 100);  // quadrant four, more to the side than below
    ConnectionInputs in = inputs(a, right, skemo::ConnectionStyleElbow);
    ConnectionRoute route = routed(in);
    EXPECT_EQ(route.quadrant(), 4);
    EXPECT_TRUE(route.leavesHorizontally());
    EXPECT_EQ(route.fakePoint1(), (geom::Point{450, 50}));
    // Leaves the start's right side, enters the end's top.
    EXPECT_EQ(route.startIntersection(), (geom::Point{100, 50}));
    EXPECT_EQ(route.endIntersection(), (geom::Point{450, 200}));

    in.inverted = true;
    route = routed(in);
    EXPECT_EQ(route.internalConnectionStyle(), 2u);
    EXPECT_FALSE(route.leavesHorizontally());
    EXPECT_EQ(route.startIntersection(), (geom::Point{50, 100}));
    EXPECT_EQ(route.endIntersection(), (geom::Point{400, 250}));

    // Diagonals: without inversion quadrants two and four leave sideways, one and three up or down.
    const struct {
        Box end;
        int quadrant;
        bool horizontal;
    } diagonals[] = {
        {{200, -200, 100, 100}, 1, false},
        {{-200, -200, 100, 100}, 2, true},
        {{-200, 200, 100, 100}, 3, false},
        {{200, 200, 100, 100}, 4, true},
    };
    for (const auto& d : diagonals) {
        ConnectionInputs diag = inputs(a, d.end, skemo::ConnectionStyleStraight);
        EXPECT_EQ(routed(diag).quadrant(), d.quadrant);
        EXPECT_EQ(routed(diag).leavesHorizontally(), d.horizontal) << d.quadrant;
        diag.inverted = true;
        EXPECT_EQ(routed(diag).leavesHorizontally(), !d.horizontal) << d.quadrant;
    }
}

TEST(ConnectionRouteTest, InvertedArcBulgesToTheOtherSide) {
    const Box a(0, 0, 100, 100), b(400, 300, 100, 100);
    ConnectionInputs in = inputs(a, b, skemo::ConnectionStyleArc);
    in.filletRadius = 100;
    const ConnectionRoute plain = routed(in);
    in.inverted = true;
    const ConnectionRoute flipped = routed(in);
    // The centre line runs from (50, 50) to (450, 350); the side is the sign of the cross product.
    const auto side = [](geom::Point p) { return (450.0f - 50.0f) * (p.y - 50.0f) - (350.0f - 50.0f) * (p.x - 50.0f); };
    EXPECT_GT(std::fabs(side(plain.cpoint())), 1000.0f);
    EXPECT_LT(side(plain.cpoint()) * side(flipped.cpoint()), 0.0f);
    // The control point is π·r off the midpoint of the crossings.
    EXPECT_GT(plain.radius(), 0.0f);
}

TEST(ConnectionRouteTest, LabelRotationNeverReadsUpsideDown) {
    const Box a(0, 0, 100, 100);
    const struct {
        Box end;
        float rotation;
    } cases[] = {
        {{-400, 0, 100, 100}, 2 * kPi},   // pointing left: flipped by a half turn
        {{0, -400, 100, 100}, -kPi / 2},  // pointing up: kept
        {{0, 400, 100, 100}, kPi / 2},    // pointing down: kept
        {{400, 0, 100, 100}, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(routed(inputs(a, c.end, 0)).textRotation(), c.rotation, 1e-6f) << c.rotation;
    }
}

TEST(ConnectionRouteTest, HitBandReachesTwentyPointsAsideAndOnePastTheEnds) {
    const Box a(0, 0, 100, 100), b(300, 0, 100, 100);
    ConnectionRoute route = routed(inputs(a, b, skemo::ConnectionStyleStraight));
    EXPECT_TRUE(route.hitTestForPoint({200, 69}, 0));
    EXPECT_FALSE(route.hitTestForPoint({200, 71}, 0));
    EXPECT_TRUE(route.hitTestForPoint({200, 31}, 0));
    EXPECT_TRUE(route.hitTestForPoint({300.5f, 50}, 0));
    EXPECT_FALSE(route.hitTestForPoint({301.5f, 50}, 0));
    EXPECT_TRUE(route.hitTestForPoint({99.5f, 50}, 0));
    EXPECT_FALSE(route.hitTestForPoint({98.5f, 50}, 0));
}

TEST(ConnectionRouteTest, EveryStyleIsHitAlongItsRouteAndNotFarAway) {
    const Box a(0, 0, 100, 100), b(400, 300, 100, 100);
    for (std::uint32_t style = 0; style <= 5; ++style) {
        for (const bool inverted : {false, true}) {
            ConnectionInputs in = inputs(a, b, style, 1, 1);
            in.filletRadius = 50;
            in.inverted = inverted;
            ConnectionRoute route = routed(in);
            ASSERT_EQ(route.internalConnectionStyle(), style);
            // Every point of the drawn route lies in the band.
            int samples = 0;
            forEachRoutePoint(route.path(), [&](geom::Point p) {
                ++samples;
                EXPECT_TRUE(route.hitTestForPoint(p, in.filletRadius)) << style << " " << p.x << "," << p.y;
            });
            EXPECT_GT(samples, 0) << style;
            EXPECT_FALSE(route.hitTestForPoint({1000, -1000}, in.filletRadius)) << style;
            EXPECT_FALSE(route.hitTestForPoint({50, 50}, in.filletRadius)) << style;
        }
    }
}

TEST(ConnectionRouteTest, FrameCoversRouteAndArrowheads) {
    const Box a(0, 0, 100, 100), b(300, 0, 100, 100);
    const ConnectionRoute thin = routed(inputs(a, b, 0, 0, 0));
    EXPECT_FLOAT_EQ(thin.frame().minX(), 102.5f - 1.5f);
    EXPECT_FLOAT_EQ(thin.frame().maxX(), 297.5f + 1.5f);
    EXPECT_FLOAT_EQ(thin.frame().height(), 3.0f);
    // The circle of style 4 is 12 points across at width 3.
    const ConnectionRoute wide = routed(inputs(a, b, 0, 4, 0));
    EXPECT_GT(wide.frame().height(), 12.0f);
    EXPECT_GT(wide.frame().maxX(), 300.0f);
}

TEST(ConnectionRouteTest, LabelFrames) {
    const Box a(0, 0, 100, 100), b(300, 0, 100, 100);
    ConnectionRoute route = routed(inputs(a, b, 0, 1, 0));
    std::string measured;
    const auto measure = [&](std::string_view text, geom::Size within) {
        measured = text;
        EXPECT_FLOAT_EQ(within.width, 200.0f - 2.5f - 17.5f);
        EXPECT_FLOAT_EQ(within.height, 1024.0f);
        return geom::Size{20.3f, 17.2f};
    };
    route.calcTextFrame(std::nullopt, measure, 1024);
    EXPECT_EQ(route.textFrame(), (geom::Rect{200, 50, 0, 0}));
    EXPECT_EQ(route.textSize(), (geom::Size{}));

    route.calcTextFrame(std::string(), measure, 1024);
    EXPECT_EQ(measured, "X");
    EXPECT_EQ(route.textSize(), (geom::Size{31, 18}));
    // Centred on the middle of the line between the arrowheads: shifted by (2.5 − 17.5) / 2 and then 5 right.
    EXPECT_FLOAT_EQ(route.textFrame().midX(), 200.0f - 7.5f + 5.0f);
    EXPECT_FLOAT_EQ(route.textFrame().midY(), 50.0f);

    // Pointing left the label is turned half round and the shift changes sign, so it still moves towards the
    // middle of the visible line, which now lies right of the crossings' middle.
    ConnectionRoute left = routed(inputs(b, a, 0, 1, 0));
    left.calcTextFrame(std::string("label"), measure, 1024);
    EXPECT_NEAR(left.textFrame().midX(), 200.0f + 7.5f + 5.0f, 1e-3f);
}

TEST(ConnectionRouteTest, AbsentEndsKeepTheirLastPosition) {
    const Box a(0, 0, 100, 100), b(300, 0, 100, 100);
    ConnectionInputs in = inputs(a, b, 0);
    ConnectionRoute route;
    route.update(in);
    in.obj2.reset();
    route.update(in);
    EXPECT_EQ(route.end(), b.centre);
    // The crossing with an absent item is the zero point.
    EXPECT_EQ(route.endIntersection(), (geom::Point{}));
    // A style beyond the table draws nothing.
    in = inputs(a, b, 9);
    route.update(in);
    EXPECT_TRUE(route.path().isEmpty());
}
