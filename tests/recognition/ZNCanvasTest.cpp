#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/MainObject.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/Layer.h"
#include "recognition/ZNCanvas.h"
#include "recognition/core/ZNPointsArray.h"

using skemo::MainObject;
using skemo::ZNCanvas;
using skemo::ZNPointsArray;

namespace {

class ZNCanvasTest : public ::testing::Test {
protected:
    ZNCanvasTest() {
        state.setLineWidth(4.0f);
        state.setCanvasScale(1.0f);
        state.setStrokeColor(gfx::Color::rgb(0, 0, 1));
    }

    // Starts a stroke the way the editor's pan handler does: the first point goes in with no draw call.
    void begin(geom::Point first) {
        points = std::make_shared<ZNPointsArray>();
        points->addCGPoint(first);
        canvas->setPoints(points);
    }
    void add(geom::Point p) {
        points->addCGPoint(p);
        canvas->draw();
    }
    // The platform's redraw of what is marked, into a fresh picture of the view.
    std::unique_ptr<gfx::BitmapContext> redraw() {
        auto bitmap = gfx::BitmapContext::create(200, 200);
        const geom::Rect marked = canvas->layer().dirtyRect();
        const geom::Rect area = marked.isNull() ? canvas->bounds() : marked;
        bitmap->clipToRect(area);
        canvas->drawRect(area, *bitmap);
        return bitmap;
    }
    static bool inked(const gfx::BitmapContext& bitmap, geom::Point p) {
        return bitmap.pixel(static_cast<int>(p.x), static_cast<int>(p.y)).a > 128;
    }

    MainObject state{nullptr};
    std::shared_ptr<ZNCanvas> canvas = std::make_shared<ZNCanvas>(geom::Rect(0, 0, 200, 200), state);
    std::shared_ptr<ZNPointsArray> points;
};

}  // namespace

TEST_F(ZNCanvasTest, InkWidthFollowsTheLineWidthAtTheCanvasScaleWithAFloor) {
    struct Case {
        float lineWidth, canvasScale, expected;
    };
    for (const Case& c : {Case{0.5f, 1.0f, 0.65f}, Case{2.0f, 1.5f, 3.0f}, Case{0.1f, 0.5f, 0.65f}}) {
        state.setLineWidth(c.lineWidth);
        state.setCanvasScale(c.canvasScale);
        EXPECT_FLOAT_EQ(canvas->calculateLineWidth(), c.expected);
    }
}

TEST_F(ZNCanvasTest, TheFirstRedrawComesAtTheThirdPointAndCoversTheStroke) {
    begin({20, 20});
    add({60, 20});
    add({100, 20});
    EXPECT_FALSE(canvas->layer().needsDisplay());
    add({140, 20});
    ASSERT_TRUE(canvas->layer().needsDisplay());
    // The stroke's frame grown by half the ink width (4 points wide).
    EXPECT_EQ(canvas->layer().dirtyRect(), geom::Rect(18, 18, 124, 4));

    auto bitmap = redraw();
    // All four points: from the first point to the first mid-point, two curves, a line on to the last point.
    for (geom::Point p : {geom::Point{20, 20}, geom::Point{40, 20}, geom::Point{80, 20}, geom::Point{139, 20}}) {
        EXPECT_TRUE(inked(*bitmap, p)) << p.x;
    }
    EXPECT_EQ(bitmap->pixel(80, 20), (gfx::PixelRGBA{0, 0, 255, 255}));
    EXPECT_FALSE(inked(*bitmap, {80, 40}));
}

TEST_F(ZNCanvasTest, LaterRedrawsAddOnlyNewPiecesInTheColourOfTheirTime) {
    begin({20, 20});
    for (float x : {40.0f, 60.0f, 80.0f}) add({x, 20});
    redraw();
    canvas->layer().displayIfNeeded();  // the toolkit's pass clears the mark
    state.setStrokeColor(gfx::Color::rgb(1, 0, 0));
    for (float y : {40.0f, 60.0f}) add({80, y});
    EXPECT_FALSE(canvas->layer().needsDisplay());
    add({80, 80});
    ASSERT_TRUE(canvas->layer().needsDisplay());
    auto bitmap = redraw();
    // The first pieces keep the colour they were drawn in; the new ones, from the fourth point on, are red.
    EXPECT_EQ(bitmap->pixel(30, 20), (gfx::PixelRGBA{0, 0, 255, 255}));
    EXPECT_EQ(bitmap->pixel(80, 60), (gfx::PixelRGBA{255, 0, 0, 255}));
}

TEST_F(ZNCanvasTest, AShortStrokeShowsNoInkAndClearingEmptiesTheView) {
    begin({20, 20});
    add({60, 60});
    add({100, 100});
    EXPECT_FALSE(canvas->layer().needsDisplay());
    canvas->clearCanvas();
    EXPECT_EQ(canvas->points(), nullptr);
    auto empty = redraw();
    EXPECT_FALSE(inked(*empty, {60, 60}));

    // A full stroke, cleared: the view is empty, and the next stroke draws onto the same emptied surface.
    begin({20, 20});
    for (float x : {60.0f, 100.0f, 140.0f}) add({x, 20});
    EXPECT_TRUE(inked(*redraw(), {60, 20}));
    canvas->clearCanvas();
    EXPECT_FALSE(inked(*redraw(), {60, 20}));
    begin({20, 100});
    for (float x : {60.0f, 100.0f, 140.0f}) add({x, 100});
    auto next = redraw();
    EXPECT_TRUE(inked(*next, {60, 100}));
    EXPECT_FALSE(inked(*next, {60, 20}));
}

TEST_F(ZNCanvasTest, UpdateContextDropsTheInkWithTheOldSurface) {
    begin({20, 20});
    for (float x : {60.0f, 100.0f, 140.0f}) add({x, 20});
    redraw();
    canvas->setFrame({0, 0, 200, 150});
    canvas->updateContext();
    begin({20, 100});
    for (float x : {60.0f, 100.0f, 140.0f}) add({x, 100});
    auto bitmap = redraw();
    EXPECT_TRUE(inked(*bitmap, {60, 100}));
    EXPECT_FALSE(inked(*bitmap, {60, 20}));
}
