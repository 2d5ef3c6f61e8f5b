/*
 * Checks which layer areas the renderer marks for redrawing when items or the canvas change.
 * Changes reach it from the list it was given, or a test calls observeValueForKey directly; the
 * fixture collects the marked rectangles in marks. Outside a transaction a change marks at once,
 * while inside one the areas gather until the commit marks their union. The transaction is static
 * and so shared by renderers, which is why it must be closed again before a test ends. The last
 * test covers the content rectangle instead.
 */
#include <thread>

#include "editor/ZNShapeRenderer.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"
#include "tests/renderer/RendererFixture.h"

using skemo::ZNShapeRenderer;

namespace {

class ZNShapeRendererTest : public RendererTest {
protected:
    // An item change as the list passes it on.
    void frameChange(ZNShapeRenderer& renderer, skemo::ZNShapeModelObject& item, const geom::Rect& from,
                     const geom::Rect& to) {
        base::Change change;
        change.oldValue = skemo::rectValue(from);
        change.newValue = skemo::rectValue(to);
        // Called directly with the list as context, so the two frames can be chosen freely and the
        // item itself stays where it is.
        renderer.observeValueForKey("frame", item, change, list.get());
    }
};

TEST_F(ZNShapeRendererTest, AMoveMarksTheOldAndNewAreaWithStrokeAndHaloMarginAtTheStageZoom) {
    struct Case {
        float zoom;
        geom::Rect marked;
    };
    // The two frames unite to (0, 0, 150, 50). At zoom 1 the margin is half the halo width, (2 +
    // 8) / 2 = 5, giving (-5, -5, 160, 60), then shifted by (10, 20). At zoom 2 it is (2 + 4) / 2
    // = 3, giving (-3, -3, 156, 56), which is doubled before the same unscaled shift.
    const Case cases[] = {{1, {5, 15, 160, 60}}, {2, {4, 14, 312, 112}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        // An empty transaction resets the widest line seen, so that one case cannot widen the
        // margin of the next.
        ZNShapeRenderer::beginTransaction();
        ZNShapeRenderer::commitTransaction();
        state().setCanvasScale(c.zoom);
        state().setCanvasPosition({10, 20});
        ZNShapeRenderer renderer(this, state());
        renderer.setItems(list);
        auto item = square({25, 25}, 46);
        item->setLineWidth(2);
        list->addItem(item);
        // Adding the item has already marked its area; only the move should be counted.
        marks.clear();
        frameChange(renderer, *item, {0, 0, 50, 50}, {100, 0, 50, 50});
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0], c.marked);
        list->removeAllObjects();
    }
}

TEST_F(ZNShapeRendererTest, AMoveMarksEverythingTheItemsBlurredShadowPainted) {
    state().setCanvasScale(1);
    state().setCanvasPosition({0, 0});
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    auto item = square({100, 100}, 40);
    auto style = std::make_shared<skemo::ZNStyle>();
    auto shadow = std::make_shared<skemo::ZNShadow>();
    shadow->setOffset({6, 8});
    shadow->setBlur(12);
    style->setFillShadow(shadow);
    item->setStyle(style);
    list->addItem(item);

    const auto bitmap = drawStage(renderer);
    // Collects the bounding box of the painted pixels. The null rectangle is the neutral start for
    // a union, where a zero one could pull in the origin.
    geom::Rect painted = geom::Rect::null();
    for (int y = 0; y < bitmap->pixelHeight(); ++y) {
        for (int x = 0; x < bitmap->pixelWidth(); ++x) {
            if (bitmap->pixel(x, y).a > 0) painted = painted.unionWith({float(x), float(y), 1, 1});
        }
    }
    ASSERT_FALSE(painted.isNull());
    // The blur reaches well past the offset: a mark that missed it would leave a ghost of the old shadow.
    EXPECT_GT(painted.maxX(), item->frame().maxX() + 6 + 4.5f);

    marks.clear();
    // At zoom 1 and position (0, 0) bitmap pixels and layer points coincide, so the mark can be
    // compared with the painted box. The old frame is the one that was drawn, and its shadow must
    // be covered too.
    frameChange(renderer, *item, item->frame(), item->frame().offsetBy(60, 0));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0].contains(painted))
        << "painted " << painted.minX() << "," << painted.minY() << " " << painted.maxX() << "," << painted.maxY();
}

TEST_F(ZNShapeRendererTest, ATransactionGathersChangesIntoOneMarkAndDoesNotNest) {
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    std::vector<skemo::ZNShapeModelObjectPtr> items;
    // The centres run from x 30 to 600, well inside the 768 wide layer, so clipping does not
    // affect the expected union.
    for (int i = 0; i < 20; ++i) {
        items.push_back(square({30.0f + 30.0f * static_cast<float>(i), 100}, 20));
        list->addItem(items.back());
    }
    marks.clear();

    ZNShapeRenderer::beginTransaction();
    ZNShapeRenderer::beginTransaction();  // changes nothing
    for (const auto& item : items) item->setStrokeColor(gfx::Color::rgb(1, 0, 0));
    EXPECT_TRUE(marks.empty());
    ZNShapeRenderer::commitTransaction();
    ASSERT_EQ(marks.size(), 1u);
    // The union of the twenty frames, grown by (3 + 8) / 2 and rounded, at zoom 1 and the origin.
    geom::Rect all = geom::Rect::null();
    for (const auto& item : items) all = all.unionWith(item->frame());
    const geom::Rect expected = all.insetBy(-5.5f, -5.5f);
    // The tolerance of 1 allows for the mark being rounded to whole points.
    EXPECT_NEAR(marks[0].minX(), expected.minX(), 1.0f);
    EXPECT_NEAR(marks[0].maxX(), expected.maxX(), 1.0f);
    EXPECT_NEAR(marks[0].minY(), expected.minY(), 1.0f);
    EXPECT_NEAR(marks[0].maxY(), expected.maxY(), 1.0f);

    // The first commit ended the transaction: the second one does nothing, and a change now marks at once.
    ZNShapeRenderer::commitTransaction();
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_FALSE(ZNShapeRenderer::inTransaction());

    // A transaction without changes marks nothing.
    marks.clear();
    ZNShapeRenderer::beginTransaction();
    ZNShapeRenderer::commitTransaction();
    EXPECT_TRUE(marks.empty());
}

TEST_F(ZNShapeRendererTest, TextStyleChangesMarkOnlyItemsWithALabel) {
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    auto bare = square({100, 100}, 40);
    auto labelled = square({300, 100}, 40);
    labelled->setInnerText(std::string("Start"));
    list->addItem(bare);
    list->addItem(labelled);
    marks.clear();
    const base::Change change{base::ChangeKind::Setting, base::Value(15.0), base::Value(30.0), {}};
    // The same change is sent for both items, so the label alone makes the difference: without
    // text a font size has nothing to repaint.
    renderer.observeValueForKey("fontSize", *bare, change, list.get());
    EXPECT_TRUE(marks.empty());
    renderer.observeValueForKey("fontSize", *labelled, change, list.get());
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0].contains(labelled->textFrame()));
}

TEST_F(ZNShapeRendererTest, RedrawInATransactionMarksTheCanvasClippedToTheLayer) {
    state().setCanvasPosition({100, 50});
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    marks.clear();
    ZNShapeRenderer::beginTransaction();
    renderer.redraw();
    ZNShapeRenderer::commitTransaction();
    // The canvas would reach x 1124, so its width is cut to 768 - 100 = 668. Its bottom edge at 50
    // + 768 = 818 stays within the layer's 1004.
    ASSERT_EQ(marks.size(), 1u);
    // The 1024 × 768 canvas at (100, 50) in a 768 × 1004 layer.
    EXPECT_EQ(marks[0], geom::Rect(100, 50, 668, 768));
}

TEST_F(ZNShapeRendererTest, APictureDrawnOnAWorkerLeavesTheOpenTransactionAlone) {
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    auto changed = square({100, 100}, 20);
    auto other = square({500, 400}, 40);
    list->addItem(changed);
    list->addItem(other);

    // What the commit marks for one change, with or without a picture of the items drawn on a worker thread while
    // the transaction is open.
    const auto markedFor = [&](bool pictureMeanwhile) {
        marks.clear();
        ZNShapeRenderer::beginTransaction();
        // The two runs use different colours, so the second one is a real change of the stroke as
        // well.
        changed->setStrokeColor(pictureMeanwhile ? gfx::Color::rgb(1, 0, 0) : gfx::Color::rgb(0, 0, 1));
        if (pictureMeanwhile) {
            std::shared_ptr<gfx::Image> picture;
            std::thread worker([&] {
                // The picture is drawn at zoom 256 / 1024 = 0.25 and includes a distant item. If
                // its zoom or its items leaked into the open transaction, the mark compared below
                // would differ.
                picture = ZNShapeRenderer::pictureOfItems({changed, other}, {256, 256}, nullptr, state());
            });
            // Joined before the commit, so the picture is complete and the locals captured by
            // reference are still alive.
            worker.join();
            EXPECT_TRUE(picture);
        }
        ZNShapeRenderer::commitTransaction();
        return marks;
    };
    const std::vector<geom::Rect> alone = markedFor(false);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_LT(alone[0].width(), 100.0f);  // the changed item's area, not the canvas
    EXPECT_EQ(markedFor(true), alone);
}

TEST_F(ZNShapeRendererTest, AddingAndRemovingItemsMarksTheirArea) {
    ZNShapeRenderer renderer(this, state());
    renderer.setItems(list);
    auto item = square({200, 200}, 40);
    marks.clear();
    list->addItem(item);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0].contains(item->frame()));
    list->removeItem(item);
    // The marks were not cleared in between: one comes from adding and one from removing.
    EXPECT_EQ(marks.size(), 2u);

    // Once detached, the list reaches the renderer no more.
    renderer.clearItems();
    marks.clear();
    list->addItem(item);
    EXPECT_TRUE(marks.empty());
}

TEST_F(ZNShapeRendererTest, TheContentRectCoversTheDrawnItemsGrownByTheWidestLine) {
    ZNShapeRenderer renderer(this, state());
    // Without items the result is the zero rectangle; at the end, with deleted items only, it is
    // the null one.
    EXPECT_EQ(renderer.getContentRect(), geom::Rect::zero());
    auto a = square({5, 5}, 10);
    a->setLineWidth(1);
    auto b = square({25, 25}, 10);
    b->setLineWidth(3);
    renderer.setItems(std::vector<skemo::ZNShapeModelObjectPtr>{a, b});
    const geom::Rect frames = a->frame().unionWith(b->frame());
    // The widest line, 3, is added in full on all sides of the united frames, also around the item
    // whose line is 1 wide. The result is then rounded to whole units.
    EXPECT_EQ(renderer.getContentRect(), frames.insetBy(-3, -3).integral());
    a->setDeleted(true);
    b->setDeleted(true);
    EXPECT_TRUE(renderer.getContentRect().isNull());
}

}  // namespace
