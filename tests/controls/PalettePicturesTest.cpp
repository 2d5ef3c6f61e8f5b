#include <gtest/gtest.h>

#include <string>

#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNMenuBackgrounds.h"
#include "controls/ZNMenuColorPicker.h"
#include "controls/base/ZNCustomButton.h"
#include "model/ColorStrings.h"
#include "model/ZNBackground.h"
#include "platform/graphics/Image.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/controls/PanelFakes.h"
#include "tests/controls/PanelPictures.h"

using namespace skemo;
using skemo::fakes::hasColor;

// The panels drawn at the size the settings bar gives them, from the application's own pictures and lists. With
// SKEMO_PICTURE_DUMP set to a folder the pictures are written there to be looked at.

namespace {

// The centre of grid button i of a page in the panel: pages start 28 points in and 2 down, and a grid of 40-point
// cells starts 13 points into the page and `top` down.
geom::Point cell(int i, float top, float dx = 17, float dy = 17) {
    return {28 + 13 + 40.0f * float(i % 6) + dx, 2 + top + 40.0f * float(i / 6) + dy};
}

class PalettePicturesTest : public ::testing::Test {
protected:
    PalettePicturesTest() : driver(ui::HeadlessDriver::Options{{768, 1024}, 2.0f, true}) { owner.target = &target; }

    // The panel on the settings bar's paper colour, drawn at twice its size.
    std::shared_ptr<gfx::Image> render(ZNMenuControl& panel, const std::string& name) {
        panel.setDelegate(&owner);
        panel.update();
        return fakes::renderOnBar(driver, panel, name);
    }

    ui::HeadlessDriver driver;
    skemo::fakes::FakeTarget target;
    skemo::fakes::FakeOwner owner;
};

}  // namespace

TEST_F(PalettePicturesTest, TheFillPanel) {
    auto fill = std::make_shared<ZNMenuColorPicker>(geom::Rect{8, 12, 316, 214});
    fill->addContentsWithRows(5, 1);
    fill->setActiveMenu(1);
    target.alpha = 0.6f;
    auto first = render(*fill, "fill-first-page");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), geom::Size(316, 214));
    // The percent in its light field, the knob at 60 %, and a shadow button's frame in the row under "Shadow".
    EXPECT_TRUE(hasColor(*first, {38 + 194, 168 + 17}, 0xFFFFFF));
    EXPECT_TRUE(hasColor(*first, {38 + 1 + 162 * 0.6f + 14, 168 + 2 + 15}, 0xD9692B));
    EXPECT_TRUE(hasColor(*first, {28 + 14 + 17, 2 + 49 + 1}, 0xA08468));

    // Terracotta, the 12th colour, is marked: a white ring inside its frame; black, the 8th, is not.
    target.fill = *colorWithHexString("D9692B");
    auto colours = render(*fill, "fill-colours");
    ASSERT_TRUE(colours);
    EXPECT_EQ(fill->currentPage(), 1);
    EXPECT_TRUE(hasColor(*colours, cell(11, 8), 0xD9692B));
    EXPECT_TRUE(hasColor(*colours, cell(11, 8, 3.5f), 0xFFFFFF));
    EXPECT_TRUE(hasColor(*colours, cell(7, 8), 0x000000));
    EXPECT_TRUE(hasColor(*colours, cell(7, 8, 3.5f), 0x000000));
    EXPECT_TRUE(hasColor(*colours, cell(7, 8, 1), 0xA08468));
    EXPECT_TRUE(hasColor(*colours, cell(0, 8, 17, 6), 0xFFFFFF));  // no colour: white, crossed
}

TEST_F(PalettePicturesTest, TheStrokePanel) {
    auto stroke = std::make_shared<ZNMenuColorPicker>(geom::Rect{8, 12, 316, 102});
    stroke->addContentsWithRows(2, 2);
    stroke->setActiveMenu(2);
    target.stroke = gfx::Color::black().withAlpha(0.5f);
    auto picture = render(*stroke, "stroke-colours");
    ASSERT_TRUE(picture);
    // Half-transparent black marks the black button.
    EXPECT_TRUE(hasColor(*picture, cell(1, 12), 0x000000));
    EXPECT_TRUE(hasColor(*picture, cell(1, 12, 3.5f), 0xFFFFFF));
    EXPECT_TRUE(hasColor(*picture, cell(2, 12, 3.5f), 0x5B3A24));

    target.stroke = gfx::Color();
    stroke->changePageTo(0, false);
    auto first = render(*stroke, "stroke-first-page");
    ASSERT_TRUE(first);
    // Shadows in one row from 12 points down, and the slider below them.
    EXPECT_TRUE(hasColor(*first, {28 + 14 + 17, 2 + 12 + 1}, 0xA08468));
    EXPECT_TRUE(hasColor(*first, {38 + 194, 2 + 54 + 17}, 0xFFFFFF));
}

TEST_F(PalettePicturesTest, TheBackgroundPanel) {
    auto panel = std::make_shared<ZNMenuBackgrounds>(geom::Rect{8, 12, 316, 102});
    target.background = std::make_shared<ZNBackground>();
    target.background->setFilename("/nowhere/background.png");
    auto picture = render(*panel, "backgrounds");
    ASSERT_TRUE(picture);
    // The user's photo marks the photo item, whose frame turns terracotta; background 3 is a plain EEF7F0 thumbnail.
    EXPECT_TRUE(hasColor(*picture, cell(0, 12, 1.5f, 17), 0xD9692B));
    EXPECT_TRUE(hasColor(*picture, cell(4, 12), 0xEEF7F0));
    EXPECT_TRUE(hasColor(*picture, cell(4, 12, 1), 0xA08468));
    EXPECT_EQ(panel->pages().size(), 2u);
}

TEST_F(PalettePicturesTest, TheOpacityPanel) {
    auto slider = std::make_shared<ZNMenuAlphaSlider>(geom::Rect{8, 12, 240, 34});
    slider->setValue(0.25f);
    auto picture = render(*slider, "opacity");
    ASSERT_TRUE(picture);
    EXPECT_EQ(slider->label().text(), "25%");
    EXPECT_TRUE(hasColor(*picture, {194, 17}, 0xFFFFFF));
    EXPECT_TRUE(hasColor(*picture, {1 + 162 * 0.25f + 14, 17}, 0xD9692B));
}
