#include <gtest/gtest.h>

#include <memory>

#include "editor/VistalViewController.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "recognition/ZNCanvas.h"
#include "recognition/core/ZNPointsArray.h"

using skemo::MainObject;
using skemo::VistalViewController;
using skemo::ZNBackground;

namespace {

// The stage with its protected parts opened up, the way the editor controller reaches them.
class Stage : public VistalViewController {
public:
    explicit Stage(MainObject& state) : VistalViewController(state) {}
    using VistalViewController::backgroundLayer;
    using VistalViewController::bufferCALayer;
    using VistalViewController::bufferContainer;
    using VistalViewController::loadingSpinner;
    using VistalViewController::loadingView;
    using VistalViewController::setScale;
    using VistalViewController::shapesCAContainer;
    using VistalViewController::stageShadow;
};

std::shared_ptr<gfx::Image> solidPicture(int width, int height, const gfx::Color& color) {
    auto bitmap = gfx::BitmapContext::create(width, height);
    bitmap->setFillColor(color);
    bitmap->fillRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    return bitmap->makeImage();
}

class StageTest : public ::testing::Test {
protected:
    // A stage over a canvas of the given size, in a visible area of the given size.
    void load(geom::Size canvas, geom::Size visible = {768.0f, 1004.0f}) {
        state.setCanvasSize(canvas);
        stage = std::make_unique<Stage>(state);
        stage->view()->setFrame({{0.0f, 0.0f}, visible});
    }

    MainObject state{nullptr};
    std::unique_ptr<Stage> stage;
};

}  // namespace

TEST_F(StageTest, TheShownCanvasNeverHasItsLongerSideBelow600Points) {
    struct Case {
        geom::Size canvas;
        float scale;
        float expected;
    };
    const Case cases[] = {
        {{1024.0f, 768.0f}, 0.5f, 0.5859375f},   // 512 x 384 shown: the width decides
        {{1024.0f, 768.0f}, 0.6f, 0.6f},         // 614.4 wide: already large enough
        {{768.0f, 1024.0f}, 0.25f, 0.5859375f},  // 192 x 256 shown: the height decides
        {{800.0f, 800.0f}, 0.5f, 0.75f},         // equal sides: the height decides
    };
    for (const auto& c : cases) {
        load(c.canvas);
        stage->setScale(c.scale);
        stage->positionStage();
        EXPECT_FLOAT_EQ(stage->scale(), c.expected) << c.canvas.width << " x " << c.canvas.height;
        EXPECT_FLOAT_EQ(state.canvasScale(), c.expected);
    }
}

TEST_F(StageTest, PositionsAreLimitedSoThatPartOfTheCanvasStaysInView) {
    load({1000.0f, 1000.0f}, {768.0f, 1004.0f});
    stage->positionStage();
    EXPECT_FLOAT_EQ(stage->limitedStagePositionForPosition({-1000.0f, 500.0f}).x, -100.0f);
    EXPECT_FLOAT_EQ(stage->limitedStagePositionForPosition({2000.0f, 500.0f}).x, 868.0f);
    EXPECT_FLOAT_EQ(stage->limitedStagePositionForPosition({300.0f, 500.0f}).x, 300.0f);

    // 400 x 1000 shown at 0.75 is 300 points wide: it may sit anywhere with its left edge from 0 to 468.
    load({400.0f, 1000.0f}, {768.0f, 1004.0f});
    stage->setScale(0.75f);
    stage->positionStage();
    EXPECT_FLOAT_EQ(stage->limitedStagePositionForPosition({-1000.0f, 500.0f}).x, 150.0f);
    EXPECT_FLOAT_EQ(stage->limitedStagePositionForPosition({2000.0f, 500.0f}).x, 618.0f);
    EXPECT_FLOAT_EQ(stage->limitedStagePositionForPosition({300.0f, 500.0f}).x, 300.0f);
}

TEST_F(StageTest, PlacingTheStagePublishesTheCanvasFrameAndCoversTheVisibleArea) {
    load({1024.0f, 768.0f}, {768.0f, 1004.0f});
    stage->bufferContainer()->setPosition({384.0f, 502.0f});
    stage->setScale(0.75f);
    stage->positionStage();
    // 768 x 576 shown, centred on the visible area.
    EXPECT_EQ(state.canvasPosition(), geom::Point(0.0f, 214.0f));
    EXPECT_EQ(stage->shapesCAContainer()->frame(), geom::Rect(0.0f, 214.0f, 768.0f, 576.0f));
    EXPECT_EQ(stage->stageShadow()->frame(), stage->shapesCAContainer()->frame());
    // The item layer lies over the visible area, in the canvas's coordinates.
    EXPECT_EQ(stage->shapesCALayer()->frame(), geom::Rect(0.0f, -214.0f, 768.0f, 1004.0f));
}

TEST_F(StageTest, TheBackgroundLayerFollowsTheKindOfBackground) {
    load({1024.0f, 1024.0f});
    stage->setScale(0.75f);
    stage->positionStage();
    auto* layer = stage->backgroundLayer();

    state.setCanvasBackground(nullptr);
    stage->positionBackground();
    EXPECT_TRUE(layer->isHidden());  // no background at all

    auto background = std::make_shared<ZNBackground>();
    background->setImage(solidPicture(200, 100, gfx::Color::rgb(0, 0, 1)));
    background->setScaleWithStage(true);
    state.setCanvasBackground(background);
    stage->positionBackground();
    EXPECT_FALSE(layer->isHidden());
    EXPECT_EQ(layer->frame(), geom::Rect(0.0f, 0.0f, 150.0f, 75.0f));  // the picture at the canvas scale
    EXPECT_FLOAT_EQ(layer->contentsScale(), 1.0f / 0.75f);

    background->setPattern(true);
    stage->positionBackground();
    EXPECT_EQ(layer->frame(), stage->shapesCAContainer()->bounds());  // a pattern covers the whole canvas

    background->setPattern(false);
    background->setScaleWithStage(false);
    stage->positionBackground();
    EXPECT_EQ(layer->frame(), stage->shapesCALayer()->frame());  // stays over the visible area
    EXPECT_FLOAT_EQ(layer->contentsScale(), 1.0f);
}

TEST_F(StageTest, TheFrameBufferStandsInForTheCanvas) {
    load({400.0f, 400.0f}, {768.0f, 1004.0f});
    stage->bufferContainer()->setPosition({384.0f, 502.0f});
    stage->setScale(1.0f);
    stage->positionStage();
    stage->shapesCAContainer()->setBackgroundColor(gfx::Color::white());
    auto background = ZNBackground::backgroundWithColor(gfx::Color::rgb(1, 0, 0));
    background->setImage(solidPicture(400, 400, gfx::Color::rgb(0, 0, 1)));
    state.setCanvasBackground(background);
    stage->positionBackground();

    stage->updateFrameBuffer();
    auto snapshot = stage->bufferCALayer()->contents();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->pixelWidth(), 768);
    EXPECT_EQ(snapshot->pixelHeight(), 1004);
    // Outside the canvas: the canvas colour of the first snapshot. Inside: the canvas without its picture.
    EXPECT_EQ(snapshot->pixel(10, 10), (gfx::PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(snapshot->pixel(384, 502), (gfx::PixelRGBA{255, 255, 255, 255}));
    EXPECT_FALSE(stage->backgroundLayer()->isHidden());
    EXPECT_TRUE(stage->bufferContainer()->isHidden());
    EXPECT_FALSE(stage->shapesCAContainer()->isHidden());
    EXPECT_TRUE(stage->stageShadow()->isHidden());

    stage->toggleFrameBufferOn(true);
    EXPECT_FALSE(stage->bufferContainer()->isHidden());
    EXPECT_TRUE(stage->shapesCAContainer()->isHidden());
    EXPECT_TRUE(stage->stageShadow()->isHidden());
    stage->toggleFrameBufferOn(false);
    EXPECT_TRUE(stage->bufferContainer()->isHidden());
    EXPECT_FALSE(stage->shapesCAContainer()->isHidden());
    EXPECT_FALSE(stage->stageShadow()->isHidden());

    // A later snapshot keeps the previous picture outside the canvas.
    state.setCanvasBackground(ZNBackground::backgroundWithColor(gfx::Color::rgb(0, 1, 0)));
    stage->updateFrameBuffer();
    EXPECT_EQ(stage->bufferCALayer()->contents()->pixel(10, 10), (gfx::PixelRGBA{255, 0, 0, 255}));
}

TEST(StageRenderingTest, ShowsTheCanvasWithItsBackgroundAndTheInkUnderWay) {
    MainObject state{nullptr};  // outlives the driver, whose last display pass still draws the stage
    ui::HeadlessDriver driver;
    state.setCanvasSize({800.0f, 800.0f});
    state.setLineWidth(6.0f);
    state.setStrokeColor(gfx::Color::rgb(1, 0, 0));
    auto stage = std::make_shared<Stage>(state);
    driver.window()->setRootViewController(stage);

    // 600 x 600 shown with its top left corner at (100, 100); a 200-pixel picture covers 150 points of it.
    stage->setScale(0.75f);
    stage->positionStage();
    stage->shapesCAContainer()->setBackgroundColor(gfx::Color::white());
    auto background = std::make_shared<ZNBackground>();
    auto picture = solidPicture(200, 200, gfx::Color::rgb(0, 1, 0));
    background->setImage(picture);
    background->setScaleWithStage(true);
    state.setCanvasBackground(background);
    stage->positionBackground();
    stage->backgroundLayer()->setContents(picture);

    auto points = std::make_shared<skemo::ZNPointsArray>();
    points->addCGPoint({300, 500});
    stage->canvas()->setPoints(points);
    for (float x : {350.0f, 400.0f, 450.0f}) {
        points->addCGPoint({x, 500});
        stage->canvas()->draw();
    }
    driver.pump();

    auto shown = driver.renderWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->pixel(150, 150), (gfx::PixelRGBA{0, 255, 0, 255}));      // the background picture
    EXPECT_EQ(shown->pixel(400, 300), (gfx::PixelRGBA{255, 255, 255, 255}));  // the canvas beyond it
    EXPECT_EQ(shown->pixel(400, 500), (gfx::PixelRGBA{255, 0, 0, 255}));      // the ink
    EXPECT_NE(shown->pixel(50, 50), (gfx::PixelRGBA{255, 255, 255, 255}));    // outside the canvas
}

TEST(StageRenderingTest, LayersAndInkTakeTheDisplayScale) {
    ui::HeadlessDriver::Options options;
    options.scale = 2.0f;
    MainObject state{nullptr};
    ui::HeadlessDriver driver(options);
    // What the program does once its screens are up.
    state.setDisplayScale(ui::Application::displayScale());
    auto stage = std::make_shared<Stage>(state);
    driver.window()->setRootViewController(stage);
    EXPECT_FLOAT_EQ(stage->canvas()->contentScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(stage->shapesCALayer()->contentsScale(), 2.0f);
    EXPECT_FLOAT_EQ(stage->bufferCALayer()->contentsScale(), 2.0f);
}

TEST_F(StageTest, TheLoadingOverlayIsMadeOnceAndKeptForTheNextUse) {
    ui::HeadlessDriver driver;  // runs the completion of the fade-in
    load({1024.0f, 1024.0f});
    stage->hideLoadingAnimation(false);  // nothing shown yet: nothing to hide, nothing made
    EXPECT_EQ(stage->loadingView(), nullptr);

    auto* root = stage->view().get();
    stage->showLoadingAnimation(false);
    ui::View* overlay = stage->loadingView();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(stage->loadingSpinner(), nullptr);
    EXPECT_TRUE(stage->loadingSpinner()->isAnimating());
    EXPECT_EQ(stage->loadingSpinner()->center(), geom::Point(384.0f, 502.0f));
    stage->hideLoadingAnimation(false);
    EXPECT_FALSE(stage->loadingSpinner()->isAnimating());
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.0f);
    EXPECT_EQ(overlay->superview(), root);

    root->addSubview(ui::View::create());  // a view added later must not stay above the overlay
    stage->showLoadingAnimation(true);
    EXPECT_EQ(stage->loadingView(), overlay);
    EXPECT_EQ(root->subviews().back().get(), overlay);
    EXPECT_EQ(overlay->frame(), root->bounds());
    EXPECT_FLOAT_EQ(overlay->alpha(), 1.0f);
    EXPECT_FALSE(stage->loadingSpinner()->isAnimating());  // it starts when the fade-in has finished
    driver.advance(0.3);
    EXPECT_TRUE(stage->loadingSpinner()->isAnimating());
}

TEST(StageRenderingTest, TheFrameBufferShowsTheCanvasPointForPoint) {
    MainObject state{nullptr};
    ui::HeadlessDriver driver;
    state.setCanvasSize({800.0f, 800.0f});
    state.setCanvasBackground(ZNBackground::backgroundWithColor(gfx::Color::rgb(0.5f, 0.5f, 0.5f)));
    auto stage = std::make_shared<Stage>(state);
    driver.window()->setRootViewController(stage);
    stage->setScale(0.75f);
    stage->positionStage();
    stage->shapesCAContainer()->setBackgroundColor(gfx::Color::white());
    stage->bufferContainer()->setBackgroundColor(gfx::Color::white());
    // An "item" drawn on the item layer, in its coordinates (the visible area).
    auto item = skemo::ZNLayer::layer();
    item->setFrame({300.0f, 400.0f, 60.0f, 30.0f});
    item->setBackgroundColor(gfx::Color::rgb(0, 0, 1));
    stage->shapesCALayer()->addSublayer(item);
    driver.pump();
    auto before = driver.renderWindow();

    stage->updateFrameBuffer();
    stage->toggleFrameBufferOn(true);
    driver.pump();
    auto during = driver.renderWindow();
    for (geom::Point p : {geom::Point{310, 410}, geom::Point{355, 425}, geom::Point{200, 200}, geom::Point{650, 650},
                          geom::Point{50, 50}}) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        EXPECT_EQ(during->pixel(x, y), before->pixel(x, y)) << x << ", " << y;
    }
}
