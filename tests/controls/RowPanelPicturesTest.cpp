#include <gtest/gtest.h>

#include <string>

#include "controls/ZNFontController.h"
#include "controls/ZNMenuCanvas.h"
#include "controls/ZNMenuConnectionHeads.h"
#include "controls/ZNMenuConnectionStyle.h"
#include "controls/ZNMenuStroke.h"
#include "controls/ZNMenuText.h"
#include "model/MainObject.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/controls/PanelFakes.h"
#include "tests/controls/PanelPictures.h"

using namespace skemo;
using skemo::fakes::hasColor;

// The connection, arrowhead and text panels and the font chooser drawn at the size the settings bar gives them,
// from the application's own pictures and fonts. With SKEMO_PICTURE_DUMP set to a folder the pictures are written
// there to be looked at.

namespace {

// How many pixels in the rectangle (in points of a 2x picture) have the RGB hex colour, within a few steps.
int pixelsOfColor(const gfx::Image& picture, const geom::Rect& area, std::uint32_t rgb) {
    int count = 0;
    for (float y = area.minY(); y < area.maxY(); y += 0.5f) {
        for (float x = area.minX(); x < area.maxX(); x += 0.5f) {
            if (hasColor(picture, {x, y}, rgb)) ++count;
        }
    }
    return count;
}

class RowPanelPicturesTest : public ::testing::Test {
protected:
    RowPanelPicturesTest() : driver(ui::HeadlessDriver::Options{{768, 1024}, 2.0f, true}) { owner.target = &target; }

    // A panel of two 56-point rows as the bar lays it out, read back from the target and drawn.
    std::shared_ptr<gfx::Image> render(ZNMenuControl& panel, const std::string& name) {
        panel.setDelegate(&owner);
        panel.setLevelsNeeded(2);
        panel.handleComponentsArrangement();
        panel.update();
        return fakes::renderOnBar(driver, panel, name);
    }

    ui::HeadlessDriver driver;
    fakes::FakeTarget target;
    fakes::FakeOwner owner;
};

}  // namespace

TEST_F(RowPanelPicturesTest, TheConnectionStylePanel) {
    auto panel = std::make_shared<ZNMenuConnectionStyle>(geom::Rect{8, 12, 316, 102});
    target.connection = 2;
    target.radius = 75.0f;
    auto picture = render(*panel, "connection-style");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), geom::Size(316, 102));
    // The second type button is marked in the accent, the first is not; the radius stepper sits in the second row.
    EXPECT_TRUE(hasColor(*picture, {128, 8}, 0xD9692B));
    EXPECT_TRUE(hasColor(*picture, {60, 8}, 0xF7F1E6));
    EXPECT_TRUE(hasColor(*picture, {20, 56 + 40}, 0xF7F1E6));
    EXPECT_GT(pixelsOfColor(*picture, {284, 0, 32, 46}, 0x5B3A24), 10);  // the flip glyph
}

TEST_F(RowPanelPicturesTest, TheCanvasAndStrokePanels) {
    auto canvas = std::make_shared<ZNMenuCanvas>(geom::Rect{8, 12, 316, 102});
    target.size = geom::Size{1754, 1240};
    target.grid = true;
    target.snap = false;
    auto picture = render(*canvas, "canvas");
    ASSERT_TRUE(picture);
    // The grid switch is on (its face tinted), snap is off; the chooser's centre window rings A4 in the accent.
    EXPECT_GT(pixelsOfColor(*picture, canvas->gridButton().frame(), 0xFBE3D1), 50);
    EXPECT_EQ(pixelsOfColor(*picture, canvas->snapButton().frame(), 0xFBE3D1), 0);
    EXPECT_GT(pixelsOfColor(*picture, {105, 56, 60, 46}, 0xD9692B), 20);

    auto stroke = std::make_shared<ZNMenuStroke>(geom::Rect{8, 12, 316, 102});
    target.width = 3.0f;
    target.dash = 2;
    picture = render(*stroke, "stroke");
    ASSERT_TRUE(picture);
    EXPECT_GT(pixelsOfColor(*picture, {0, 0, 46, 46}, 0x5B3A24), 10);     // the thinner glyph
    EXPECT_GT(pixelsOfColor(*picture, {270, 0, 46, 46}, 0x5B3A24), 10);   // the thicker glyph
    EXPECT_GT(pixelsOfColor(*picture, {98, 56, 120, 46}, 0xD9692B), 20);  // the ring round the chosen dash
}

TEST_F(RowPanelPicturesTest, TheArrowheadPanel) {
    auto panel = std::make_shared<ZNMenuConnectionHeads>(geom::Rect{8, 12, 316, 102});
    target.tail = 1;
    target.head = 2;
    auto picture = render(*panel, "arrowheads");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), geom::Size(316, 102));
    // Both choosers show their chosen arrow in the accent-framed window, the swap glyph between them, and the
    // hint to the stroke menu in the second row.
    EXPECT_TRUE(hasColor(*picture, {40, 23}, 0xD9692B));
    EXPECT_TRUE(hasColor(*picture, {178 + 40, 23}, 0xD9692B));
    EXPECT_GT(pixelsOfColor(*picture, {55, 18, 30, 10}, 0x5B3A24), 20);
    EXPECT_GT(pixelsOfColor(*picture, {178 + 55, 18, 30, 10}, 0x5B3A24), 20);
    EXPECT_GT(pixelsOfColor(*picture, {144, 10, 28, 26}, 0x5B3A24), 5);
    EXPECT_GT(pixelsOfColor(*picture, {40, 56 + 10, 236, 20}, 0xA08468), 20);
}

TEST_F(RowPanelPicturesTest, TheTextPanelsTwoScreens) {
    MainObject state(nullptr);
    auto panel = std::make_shared<ZNMenuText>(geom::Rect{8, 12, 316, 102}, state);
    target.font = "Helvetica-BoldOblique";
    target.fontPoints = 14.0f;
    target.alignment = 1;
    auto first = render(*panel, "text-first-screen");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), geom::Size(316, 102));
    // The font's name reads from the left of its button, in the settings text colour, and the stepper shows 14.
    EXPECT_GT(pixelsOfColor(*first, {10, 12, 60, 22}, 0x804731), 20);
    EXPECT_EQ(pixelsOfColor(*first, {190, 12, 60, 22}, 0x804731), 0);
    EXPECT_GT(pixelsOfColor(*first, {130, 56 + 12, 56, 22}, 0x804731), 20);

    panel->setFrame({0, 0, 316, 102});
    driver.window()->addSubview(panel);
    driver.tapView(panel->btnNextMenu());
    driver.advance(1.0);
    panel->removeFromSuperview();
    panel->setFrame({8, 12, 316, 102});
    auto second = render(*panel, "text-second-screen");
    ASSERT_TRUE(second);
    // Centred alignment is marked; the face button shows the face, centred.
    EXPECT_TRUE(hasColor(*second, {70, 8}, 0xD9692B));
    EXPECT_TRUE(hasColor(*second, {30, 8}, 0xF7F1E6));
    EXPECT_GT(pixelsOfColor(*second, {200, 12, 60, 22}, 0x804731), 20);
}

TEST_F(RowPanelPicturesTest, TheFontChooser) {
    auto chooser = std::make_shared<ZNFontController>();
    chooser->setFontFamiliesMode(false);
    chooser->setFontName("LiberationSans-Bold");
    chooser->view()->setFrame({0, 28, 332, 288});
    chooser->update();
    auto faces = fakes::renderOnBar(driver, *chooser->view(), "font-faces");
    ASSERT_TRUE(faces);
    EXPECT_EQ(faces->size(), geom::Size(332, 288));
    // The regular face first and the current one, Bold, selected under it; the settings backdrop around the list.
    EXPECT_TRUE(hasColor(*faces, {250, 10 + 20}, 0xFFFFFF));
    EXPECT_TRUE(hasColor(*faces, {250, 10 + 41 + 20}, 0x0A74EA));
    EXPECT_TRUE(hasColor(*faces, {4, 150}, 0xF3EBDC));
    chooser->setFontFamiliesMode(true);
    chooser->update();
    auto families = fakes::renderOnBar(driver, *chooser->view(), "font-families");
    ASSERT_TRUE(families);
}
