#include <gtest/gtest.h>

#include <vector>

#include "controls/ZNMenuCanvas.h"
#include "controls/ZNMenuStroke.h"
#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "platform/ui/headless/HeadlessDriver.h"

using namespace skemo;

namespace {

// The settings bar as the panels see it: it names the target and records every event a panel sends.
struct Bar : ZNMenuControlDelegate, ZNSettingsTarget {
    ZNSettingsTarget* getTargetForMenu(ZNMenuControl&) override { return this; }
    std::optional<float> lineWidth() const override { return width; }
    std::optional<int> dashStyle() const override { return dash; }
    std::optional<geom::Size> canvasSize() const override { return size; }
    std::optional<bool> canvasSnapping() const override { return snap; }
    std::optional<bool> shapeRecognition() const override { return recognition; }
    std::optional<bool> showGrid() const override { return grid; }

    void listen(ZNMenuControl& panel, std::initializer_list<std::uint32_t> events) {
        panel.setDelegate(this);
        for (std::uint32_t event : events) {
            panel.addTargetWithActionForControlEvents(
                this, [this, event](ui::View&) { sent.push_back(event); }, event);
        }
    }

    std::optional<float> width;
    std::optional<int> dash;
    std::optional<geom::Size> size;
    std::optional<bool> snap, recognition, grid;
    std::vector<std::uint32_t> sent;
};

class RowPanelsTest : public ::testing::Test {
protected:
    void settle() { driver.advance(1.0); }
    ui::HeadlessDriver driver;
    Bar bar;
};

}  // namespace

TEST_F(RowPanelsTest, TheCanvasPanelsSwitchesSizesAndRotationSendTheirEvents) {
    auto panel = std::make_shared<ZNMenuCanvas>(geom::Rect{0, 0, 316, 112});
    bar.listen(*panel, {SettingsEventCanvasSize, SettingsEventCanvasAutoSize, SettingsEventCanvasOrientation,
                        SettingsEventSnap, SettingsEventRecognition, SettingsEventGrid});
    panel->setLevelsNeeded(2);
    panel->handleComponentsArrangement();
    driver.window()->addSubview(panel);
    ASSERT_EQ(panel->sizeChooser().listSubviews().size(), 10u);
    EXPECT_EQ(panel->rotateButton().frame(), geom::Rect(264, 0, 48, 46));
    const float gridX = panel->gridButton().frame().minX();
    EXPECT_FLOAT_EQ(gridX, panel->snapButton().frame().size.width + 12);

    driver.tapView(panel->snapButton());
    driver.tapView(panel->gridButton());
    driver.tapView(panel->recognitionButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{24, 27, 26}));
    EXPECT_TRUE(panel->snapOn());
    EXPECT_TRUE(panel->gridButton().isSelected());  // shown at once, before any target says so

    // Read back: a portrait A4 selects its landscape item and keeps its own order; rotating turns it.
    bar.sent.clear();
    bar.size = geom::Size{1240, 1754};
    bar.snap = false;
    bar.grid = false;
    bar.recognition = true;
    panel->update();
    EXPECT_EQ(panel->canvasSizeIndex(), 1u);
    EXPECT_EQ(panel->canvasSize(), geom::Size(1240, 1754));
    EXPECT_FALSE(panel->snapButton().isSelected());
    EXPECT_TRUE(panel->recognitionButton().isSelected());
    EXPECT_TRUE(bar.sent.empty());  // reading back sends nothing
    driver.tapView(panel->rotateButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{23}));
    EXPECT_EQ(panel->canvasSize(), geom::Size(1754, 1240));

    // A grown size is no list item: the automatic item, and the rotate button does nothing.
    bar.sent.clear();
    bar.size = geom::Size{1333, 1500};
    panel->update();
    EXPECT_EQ(panel->canvasSizeIndex(), ZNMenuCanvas::kAutomaticSizeIndex);
    driver.tapView(panel->rotateButton());
    EXPECT_TRUE(bar.sent.empty());

    // Choosing item 6 says automatic, any other item its listed size.
    settle();
    driver.tapView(*panel->sizeChooser().getViewAtIndex(7));
    settle();
    EXPECT_EQ(bar.sent.back(), SettingsEventCanvasSize);
    EXPECT_EQ(panel->canvasSize(), geom::Size(800, 600));
    driver.tapView(*panel->sizeChooser().getViewAtIndex(6));
    settle();
    EXPECT_EQ(bar.sent.back(), SettingsEventCanvasAutoSize);
}

TEST_F(RowPanelsTest, TheStrokePanelShowsWholePointsAndSendsWidthAndDash) {
    auto panel = std::make_shared<ZNMenuStroke>(geom::Rect{0, 0, 316, 112});
    bar.listen(*panel, {SettingsEventLineWidth, SettingsEventDashStyle});
    panel->setLevelsNeeded(2);
    panel->handleComponentsArrangement();
    driver.window()->addSubview(panel);
    ASSERT_EQ(panel->strokeStyleContent().listSubviews().size(), 8u);

    bar.width = 2.5f;
    bar.dash = 3;
    panel->update();
    EXPECT_EQ(panel->sizeControl().sizeLabel().text(), "2 points");
    EXPECT_EQ(panel->strokeStyleContent().selectedOption(), 3);
    EXPECT_TRUE(bar.sent.empty());
    driver.tapView(panel->sizeControl().plusButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventLineWidth}));
    EXPECT_EQ(panel->strokeSize(), 3);

    // Above the range: shown as it is; plus does nothing and minus steps down.
    bar.sent.clear();
    bar.width = 30.0f;
    panel->update();
    driver.tapView(panel->sizeControl().plusButton());
    EXPECT_TRUE(bar.sent.empty());
    driver.tapView(panel->sizeControl().minusButton());
    EXPECT_EQ(panel->strokeSize(), 29);

    // A dash pick sends its index; a stored style no picture stands for is kept and selects nothing.
    bar.sent.clear();
    settle();
    driver.tapView(*panel->strokeStyleContent().getViewAtIndex(4));  // the one beside the chosen one
    settle();
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventDashStyle}));
    EXPECT_EQ(panel->strokeStyle(), 4);
    bar.dash = 9;
    panel->update();
    EXPECT_EQ(panel->strokeStyle(), 9);
    EXPECT_EQ(panel->strokeStyleContent().selectedOption(), 9);

    // The panel drawn from the real pictures: the stepper's buttons and the dash row.
    auto picture = driver.renderLayer(panel->layer());
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->pixel(20, 23).a, 200);   // the minus button
    EXPECT_GT(picture->pixel(296, 23).a, 200);  // the plus button
}
