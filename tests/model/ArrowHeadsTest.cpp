#include <gtest/gtest.h>

#include "model/ArrowHeads.h"

using skemo::arrowHeadOffset;
using skemo::initializeArrowHead;

TEST(ArrowHeadsTest, OffsetsBehindTheTip) {
    const struct {
        std::uint32_t style;
        float offset;
        float tolerance;
    } cases[] = {
        {1, -5.0f, 0.0f},
        {2, -5.0f, 0.0f},
        {3, -3.5f, 0.0f},
        {5, -3.5f, 0.0f},
        {6, -6.3f, 0.0f},
        {7, -6.3f, 0.0f},
        // The circle's control points may reach a little past its radius.
        {4, -2.0f, 0.01f},
    };
    for (const auto& c : cases) {
        gfx::Path path;
        initializeArrowHead(path, c.style);
        EXPECT_NEAR(arrowHeadOffset(path), c.offset, c.tolerance) << "style " << c.style;
        // Symmetric about the axis.
        const geom::Rect box = path.boundingBox();
        EXPECT_NEAR(box.minY(), -box.maxY(), 0.01f) << "style " << c.style;
        // Everything but the circle lies behind the tip.
        if (c.style != 4) {
            EXPECT_EQ(box.maxX(), 0.0f) << "style " << c.style;
        }
    }
}

TEST(ArrowHeadsTest, OutlinesCoverTheirShapes) {
    const struct {
        std::uint32_t style;
        geom::Point inside;
        geom::Point outside;
    } cases[] = {
        {1, {-4, 0}, {-1, 2}},        // triangle: inside near the base, outside beside the tip
        {2, {-4, 0}, {-3.5f, 1.5f}},  // shaft inside; between shaft and arm outside
        {3, {-3, 1.5f}, {-3.6f, 0}}, {4, {1.5f, 0}, {-2.5f, 0}},   // the circle reaches past the tip
        {5, {-3, 0}, {-2, 1}},       {6, {-6, 1.5f}, {-3, 1.5f}},  // wedge base inside, beside the wedge outside
        {7, {-6, 1.5f}, {-1, 1}},
    };
    for (const auto& c : cases) {
        gfx::Path path;
        initializeArrowHead(path, c.style);
        EXPECT_TRUE(path.containsPoint(c.inside)) << "style " << c.style;
        EXPECT_FALSE(path.containsPoint(c.outside)) << "style " << c.style;
    }

    gfx::Path circle;
    initializeArrowHead(circle, 4);
    EXPECT_NEAR(circle.pathBoundingBox().maxX(), 2.0f, 0.001f);

    gfx::Path triangle;
    initializeArrowHead(triangle, 1);
    ASSERT_EQ(triangle.elementCount(), 5u);
    EXPECT_EQ(triangle.elements()[0].points[0], geom::Point(-5, -2.5f));
    EXPECT_EQ(triangle.elements()[2].points[0], geom::Point(0, 0));
    EXPECT_EQ(triangle.elements()[4].type, gfx::PathElementType::Close);
}

TEST(ArrowHeadsTest, OtherStylesAppendNothing) {
    for (std::uint32_t style : {0u, 8u, 100u}) {
        gfx::Path path;
        path.moveToPoint({1, 1});
        initializeArrowHead(path, style);
        EXPECT_EQ(path.elementCount(), 1u) << "style " << style;
    }
    EXPECT_EQ(arrowHeadOffset(gfx::Path()), 0.0f);
}
