/*
 * Checks the rubber band drawn while an area is dragged out, first its frame and then its pixels.
 * A drag runs from startSelection through any number of endSelection calls to clearSelection, and
 * the tests read selectionFrame after each stage. Drawing goes straight into a small bitmap,
 * without a window.
 */
#include <gtest/gtest.h>

#include "editor/ZNSelectionView.h"
#include "platform/graphics/BitmapContext.h"

using skemo::ZNSelectionView;

TEST(ZNSelectionViewTest, TheBandFollowsTheDragInEveryDirectionAndClearsToNothing) {
    ZNSelectionView band;
    EXPECT_TRUE(band.isHidden());
    band.endSelection({50, 50});  // no drag started
    EXPECT_EQ(band.selectionFrame(), geom::Rect::zero());

    band.startSelection({100, 200});
    EXPECT_FALSE(band.isHidden());
    EXPECT_EQ(band.selectionFrame(), geom::Rect(100, 200, 1, 1));
    band.startSelection({0, 0});  // a second start while dragging changes nothing
    EXPECT_EQ(band.selectionFrame(), geom::Rect(100, 200, 1, 1));

    struct Case {
        geom::Point to;
        geom::Rect frame;
    };
    // The start point (100, 200) stays a corner whichever way the drag goes. Dragging to (40, 260)
    // puts the origin at x = 40 with a width of 100 - 40 = 60. The last frame is expected again
    // after the clear.
    const Case cases[] = {
        {{150, 260}, {100, 200, 50, 60}}, {{40, 260}, {40, 200, 60, 60}}, {{40, 150}, {40, 150, 60, 50}}};
    for (const Case& c : cases) {
        band.endSelection(c.to);
        EXPECT_EQ(band.selectionFrame(), c.frame);
    }

    band.clearSelection();
    EXPECT_TRUE(band.isHidden());
    EXPECT_FALSE(band.selectionStarted());
    band.endSelection({10, 10});
    EXPECT_EQ(band.selectionFrame(), geom::Rect(40, 150, 60, 50));  // a cleared band no longer follows
}

TEST(ZNSelectionViewTest, TheBandIsATranslucentBlueFillWithALighterEdge) {
    ZNSelectionView band;
    band.startSelection({0, 0});
    band.endSelection({40, 30});
    auto bitmap = gfx::BitmapContext::create(40, 30);
    band.drawRect(band.bounds(), *bitmap);
    // The middle pixel lies clear of the edge line, so it shows the fill alone.
    const auto inside = bitmap->pixel(20, 15);
    EXPECT_NEAR(inside.a, 38, 2);  // 0.15 of full
    EXPECT_GT(inside.b, inside.r);
    const auto edge = bitmap->pixel(20, 0);
    EXPECT_GT(edge.a, 200);
    EXPECT_GT(edge.b, 200);

    // A band of no size draws nothing.
    ZNSelectionView empty;
    empty.startSelection({5, 5});
    auto blank = gfx::BitmapContext::create(4, 4);
    empty.drawRect({0, 0, 4, 4}, *blank);
    EXPECT_EQ(blank->pixel(0, 0).a, 0);
}
