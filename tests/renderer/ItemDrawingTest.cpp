/*
 * Draws items, a connection and the grid into small bitmaps and samples pixels to pin down how the
 * renderer paints them. A drawing test prepares the shared state and the items, hands the items to
 * a renderer, calls drawStage and reads points chosen from the geometry. Zoom, grid flag and
 * connection style live in that shared state, so they are set before the drawing they should
 * affect. The remaining tests compare numbers from static helpers and the shadow blur function,
 * without a bitmap.
 */
#include <memory>
#include <numbers>

#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeRendererShadows.h"
#include "model/MainObject.h"
#include "model/ZNShadow.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNStyle.h"
#include "tests/renderer/RendererFixture.h"

using skemo::ZNShapeRenderer;

namespace {

class ItemDrawingTest : public RendererTest {};

TEST_F(ItemDrawingTest, TheGridShowsOnlyAboveZoomPointTwo) {
    state().setShowGrid(true);
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    // Sums the alpha along one pixel row, so 0 means that nothing was painted in its 120 columns.
    const auto inked = [&](float zoom) {
        state().setCanvasScale(zoom);
        auto bitmap = drawStage(renderer, 120, 40);
        int total = 0;
        for (int x = 0; x < 120; ++x) total += bitmap->pixel(x, 20).a;
        return total;
    };
    EXPECT_EQ(inked(0.2f), 0);
    EXPECT_GT(inked(0.21f), 0);
}

TEST_F(ItemDrawingTest, GridLinesCoverTheClipBoxOnWholeGridSteps) {
    // The clip box spans x 25 to 55 and y 5 to 25. Its near edges round down to whole steps, 20
    // and 0; the last lines are 50 and 20, the largest steps inside the far edges.
    const gfx::Path grid = ZNShapeRenderer::gridPath({25, 5, 30, 20}, 10, {1024, 768});
    std::vector<float> xs, ys;
    const auto elements = grid.elements();
    // Elements come in pairs, a line's start and then its end. Equal x values mean a vertical
    // line, which runs the full canvas height of 768 and not just the clip's.
    for (std::size_t i = 0; i + 1 < elements.size(); i += 2) {
        const geom::Point from = elements[i].points[0], to = elements[i + 1].points[0];
        if (from.x == to.x) {
            xs.push_back(from.x);
            EXPECT_EQ(from.y, 0);
            EXPECT_EQ(to.y, 768);
        } else {
            ys.push_back(from.y);
            EXPECT_EQ(to.x, 1024);
        }
    }
    EXPECT_EQ(xs, (std::vector<float>{20, 30, 40, 50}));
    EXPECT_EQ(ys, (std::vector<float>{0, 10, 20}));
    // A step of 0 has no multiples to walk, so the path is empty.
    EXPECT_TRUE(ZNShapeRenderer::gridPath({25, 5, 30, 20}, 0, {1024, 768}).isEmpty());
}

TEST_F(ItemDrawingTest, TheHaloReachesFourScreenPointsOutOrTwoCanvasUnitsZoomedIn) {
    // The halo adds 4 / zoom canvas units on both sides of the line, but at least 2: 2 + 2 × 8 =
    // 18 at zoom 0.5, and 2 + 2 × 2 = 6 at zoom 2, where both rules meet.
    EXPECT_EQ(ZNShapeRenderer::haloWidth(2, 0.5f), 18);
    EXPECT_EQ(ZNShapeRenderer::haloWidth(2, 2), 6);

    struct Case {
        float zoom;
        int pixels;  // the halo's width on screen
    };
    // Screen width is canvas width times zoom: 18 × 0.5 = 9 and 6 × 2 = 12.
    const Case cases[] = {{0.5f, 9}, {2, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        state().setCanvasScale(c.zoom);
        ZNShapeRenderer renderer(this, state());
        auto item = line(20, 120, 60);
        item->setLineWidth(2);
        // With a clear stroke the sampled column holds halo pixels alone.
        item->setStrokeColor(gfx::Color::clear());
        item->setSelected(true);
        renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{item});
        auto bitmap = drawStage(renderer);
        const int x = static_cast<int>(70 * c.zoom);
        int touched = 0;
        // 32 is half the halo's alpha of 64, so an edge row counts only when the halo covers about
        // half of it or more.
        for (int y = 0; y < bitmap->pixelHeight(); ++y) touched += bitmap->pixel(x, y).a >= 32 ? 1 : 0;
        EXPECT_NEAR(touched, c.pixels, 1);
        const gfx::PixelRGBA middle = bitmap->pixel(x, static_cast<int>(60 * c.zoom));
        // The unlocked halo is blue at a quarter opacity: 255 / 4 is about 64.
        EXPECT_NEAR(middle.a, 64, 3);
        EXPECT_GT(middle.b, 200);

        // A locked item's halo is black at a quarter.
        item->setLocked(true);
        auto locked = drawStage(renderer);
        const gfx::PixelRGBA black = locked->pixel(x, static_cast<int>(60 * c.zoom));
        EXPECT_NEAR(black.a, 64, 3);
        EXPECT_LT(black.b, 10);
    }
}

TEST_F(ItemDrawingTest, DashesAreInUnitsOfTheLineWidthWithButtCaps) {
    ZNShapeRenderer renderer(this, state());
    auto item = line(0, 120, 50);
    item->setLineWidth(3);
    item->setDashStyle(2);  // the pattern {4, 2}
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{item});
    auto bitmap = drawStage(renderer, 130, 100);
    // Dashes of 12 and gaps of 6 from the start; butt caps end each dash exactly.
    for (int x : {1, 6, 11, 19, 24, 29}) EXPECT_GT(bitmap->pixel(x, 50).a, 200) << x;
    // The second dash covers 18 to 30, between gaps at 12 to 18 and 30 to 36. A cap projecting by
    // half the line width, 1.5, would ink columns 12, 17, 30 and 35.
    for (int x : {12, 14, 17, 30, 33, 35}) EXPECT_EQ(bitmap->pixel(x, 50).a, 0) << x;
}

TEST_F(ItemDrawingTest, AnItemOutsideTheClipIsNeitherDrawnNorLaidOut) {
    ZNShapeRenderer renderer(this, state());
    auto inside = square({50, 50}, 40);
    // This square is still on the 1024 × 768 canvas; it is the 200 × 200 bitmap that leaves it
    // out.
    auto outside = square({1000, 700}, 40);
    inside->setInnerText(std::string("in"));
    outside->setInnerText(std::string("out"));
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{inside, outside});
    drawStage(renderer, 200, 200);
    EXPECT_EQ(renderer.statistics().itemsDrawn, 1u);
    EXPECT_EQ(renderer.statistics().labelsLaidOut, 1u);
}

TEST_F(ItemDrawingTest, AShadowCastUpAndLeftIsNotCutAtTheItemsEdge) {
    ZNShapeRenderer renderer(this, state());
    auto item = square({100, 100}, 40);
    auto style = std::make_shared<skemo::ZNStyle>();
    auto shadow = std::make_shared<skemo::ZNShadow>();
    shadow->setOffset({-10, -10});
    shadow->setBlur(0);
    style->setFillShadow(shadow);
    item->setStyle(style);
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{item});
    auto bitmap = drawStage(renderer);
    // The square spans 80..120 (and its stroke); its shadow spans 70..110, so (74, 74) lies in the shadow only.
    EXPECT_GT(bitmap->pixel(74, 74).a, 100);
    // With the offset reversed the shadow would span 90 to 130 and cover this point.
    EXPECT_EQ(bitmap->pixel(126, 126).a, 0);
}

TEST_F(ItemDrawingTest, ALinearGradientRunsBetweenTheFrameEdgesAlongItsAngle) {
    auto ends = ZNShapeRenderer::linearGradientEnds(0, {100, 40});
    ASSERT_TRUE(ends);
    // The ends are relative to the frame's centre: width 100 at angle 0 gives -50 and 50, which a
    // centre of (200, 100) turns into x 150 and 250.
    EXPECT_EQ(ends->first + geom::Point(200, 100), geom::Point(150, 100));
    EXPECT_EQ(ends->second + geom::Point(200, 100), geom::Point(250, 100));
    auto down = ZNShapeRenderer::linearGradientEnds(static_cast<float>(std::numbers::pi / 2), {100, 40});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->first, geom::Point(0, -20));
    EXPECT_EQ(down->second, geom::Point(0, 20));
    // A frame without width has no ends, so the result must be tested before it is read.
    EXPECT_FALSE(ZNShapeRenderer::linearGradientEnds(0, {0, 40}));
}

// Documents carry font names this machine has no face of; their labels must still show.
TEST_F(ItemDrawingTest, ALabelInAFontThatIsNotInstalledStillDrawsItsText) {
    for (const char* name : {"Arial", "Courier", "Courier-Bold", "Times New Roman", "Georgia", "Verdana",
                             "MarkerFelt-Thin", "Helvetica"}) {
        auto item = square({100, 100}, 160);
        item->setTextColor(gfx::Color::black());
        item->setFontName(std::string(name));
        item->setFontSize(24);
        item->setInnerText(std::string("Label"));
        ZNShapeRenderer renderer(this, state());
        renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{item});
        auto bitmap = drawStage(renderer, 200, 200);
        const geom::Rect frame = item->textFrame();
        int ink = 0;
        // The inset of 2 leaves out whatever is painted on the text frame's border.
        for (int y = static_cast<int>(frame.minY()) + 2; y < static_cast<int>(frame.maxY()) - 2; ++y) {
            for (int x = static_cast<int>(frame.minX()) + 2; x < static_cast<int>(frame.maxX()) - 2; ++x) {
                const auto p = bitmap->pixel(x, y);
                // The white fill is opaque too, so alpha alone would count it; the limit on red
                // leaves the dark glyph pixels.
                if (p.a > 200 && p.r < 128) ++ink;
            }
        }
        EXPECT_GT(ink, 40) << name;
    }
}

TEST_F(ItemDrawingTest, TextAlignmentsMapOntoParagraphAlignments) {
    EXPECT_EQ(ZNShapeRenderer::UIToCTAlignment(0), text::TextAlignment::Left);
    EXPECT_EQ(ZNShapeRenderer::UIToCTAlignment(1), text::TextAlignment::Center);
    EXPECT_EQ(ZNShapeRenderer::UIToCTAlignment(2), text::TextAlignment::Right);
    EXPECT_EQ(ZNShapeRenderer::UIToCTAlignment(3), text::TextAlignment::Justified);
}

}  // namespace

namespace {

TEST_F(ItemDrawingTest, AConnectionIsCutUnderItsLabelUnlessTheLabelIsHidden) {
    auto a = square({50, 50}, 100);
    auto b = square({350, 50}, 100);
    a->setID(1);
    b->setID(2);
    state().setConnectionStyle(skemo::ConnectionStyleStraight);
    auto connection = skemo::ZNShapeConnectionModel::createWithObj1(a, b);
    a->addConnection(connection, nullptr);
    b->addConnection(connection, nullptr);
    connection->update();
    connection->setStrokeColor(gfx::Color::black());
    // Clear text leaves no glyph pixels, so alpha 0 at the label's middle means a gap in the line.
    connection->setTextColor(gfx::Color::clear());
    connection->setInnerText(std::string("yes"));
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{connection});

    auto cut = drawStage(renderer, 400, 100);
    const geom::Rect label = connection->textFrame();
    const int midX = static_cast<int>(label.midX()), midY = static_cast<int>(label.midY());
    EXPECT_EQ(cut->pixel(midX, midY).a, 0);
    EXPECT_GT(cut->pixel(static_cast<int>(label.minX()) - 10, midY).a, 200);
    // The head arrow is filled in the stroke colour near the end item.
    EXPECT_GT(cut->pixel(285, 44).a, 200);

    connection->setTextHidden(true);
    auto through = drawStage(renderer, 400, 100);
    EXPECT_GT(through->pixel(midX, midY).a, 200);
}

}  // namespace

namespace {

TEST(ShadowBlurTest, TheZoomedBlurIsHalvedAndNeverAboveSevenAndAHalf) {
    struct Case {
        float blur, zoom, drawn;
    };
    // The drawn blur is blur × zoom / 2, capped at 7.5: 20 at zoom 1 gives 10 and is cut to 7.5,
    // 10 at zoom 1 gives 5, and 10 at zoom 2 gives 10 and is cut again.
    const Case cases[] = {{20, 1, 7.5f}, {10, 1, 5}, {10, 2, 7.5f}, {0, 1, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(skemo::drawnShadowBlur(c.blur, c.zoom), c.drawn) << c.blur;
}

}  // namespace
