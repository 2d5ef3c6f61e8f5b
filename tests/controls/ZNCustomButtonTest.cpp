/*
 * Covers a toolbar button's pictures per state, its audio level bar, the anchor for an action
 * sheet and its rendered look. The geometry is checked through static functions that need no
 * window, the bar by drawing straight into a bitmap, and the pictures by rendering the button's
 * layer through a headless driver. The bar test goes through the shared MainObject, so the level
 * it sets there outlives each button it makes.
 */
#include <gtest/gtest.h>

#include "controls/base/ToolbarButtonType.h"
#include "controls/base/ZNCustomButton.h"
#include "model/MainObject.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/PlaceholderPictures.h"

using namespace skemo;

namespace {

// Callers pass different widths so that no two pictures are alike and a comparison cannot match
// the wrong one.
ui::StretchableImage picture(int width) {
    auto bitmap = gfx::BitmapContext::create(width, 10);
    return ui::StretchableImage(bitmap->makeImage());
}

}  // namespace

TEST(ZNCustomButtonTest, TheFirstNormalPictureComesBackWhenUnselected) {
    ZNCustomButton button;
    const auto first = picture(10), second = picture(20), high = picture(30);
    button.setImage(first, ui::ControlStateNormal);
    button.setImage(second, ui::ControlStateNormal);
    button.setImage(high, ui::ControlStateHighlighted);
    EXPECT_EQ(button.imageForState(ui::ControlStateNormal).image, second.image);
    button.setSelected(true);
    EXPECT_EQ(button.imageForState(ui::ControlStateNormal).image, high.image);
    button.setSelected(false);
    // Unselecting restores the first normal picture ever set, not the second one that was showing
    // before the selection. Selecting puts the highlighted picture in the normal state, so the
    // button has to remember the original separately.
    EXPECT_EQ(button.imageForState(ui::ControlStateNormal).image, first.image);
    EXPECT_EQ(button.normalStateImage().image, first.image);

    // A button never given a normal picture has none after unselecting.
    ZNCustomButton bare;
    bare.setImage(high, ui::ControlStateHighlighted);
    bare.setSelected(true);
    bare.setSelected(false);
    EXPECT_FALSE(bare.imageForState(ui::ControlStateNormal));
}

TEST(ZNCustomButtonTest, TheLevelBarGrowsUpFromYThirtyNineAndIsCapped) {
    struct Case {
        float difference;
        std::optional<geom::Rect> bar;
    };
    // In a 64 wide button the bar is centred, as (64 - 35) / 2 = 14.5. Its top moves while the
    // bottom stays: 21.5 + 17.5 = 39 and 3 + 36 = 39.
    const Case cases[] = {
        {0.0f, std::nullopt},                          // no level, no bar
        {1.0f, std::nullopt},                          // under 10 points high
        {10.0f, geom::Rect{14.5f, 21.5f, 35, 17.5f}},  // the bottom stays at 39
        {100.0f, geom::Rect{14.5f, 3.0f, 35, 36.0f}},  // capped at y 3, height 36
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZNCustomButton::audioMeterRect({64, 64}, c.difference), c.bar) << c.difference;
    }
}

TEST(ZNCustomButtonTest, OnlyTheRecordingRecordButtonDrawsItsBar) {
    MainObject& state = MainObject::sharedMainObject();
    state.setAudioMeterDiff(100.0f);
    auto barShown = [&](std::uint32_t type, bool toggle) {
        ZNCustomButton button({0, 0, 64, 64});
        button.setType(type);
        button.setToggle(toggle);
        button.setMainObject(&state);
        // Each call draws into a fresh bitmap, so a bar from an earlier call cannot be mistaken
        // for a new one.
        auto bitmap = gfx::BitmapContext::create(64, 64);
        button.drawRect(button.bounds(), *bitmap);
        // At level 100 the bar spans x 14.5 to 49.5 and y 3 to 39, so (32, 20) lies well inside
        // it. The colour limits accept a range of reds rather than one exact value.
        const auto p = bitmap->pixel(32, 20);
        return p.a > 200 && p.r > 150 && p.g < 80;
    };
    EXPECT_TRUE(barShown(ToolbarButtonTypeRecord, false));
    EXPECT_FALSE(barShown(ToolbarButtonTypeRecord, true));  // idle
    EXPECT_FALSE(barShown(ToolbarButtonTypeDeleteShape, false));
    state.setAudioMeterDiff(0.0f);
    EXPECT_FALSE(barShown(ToolbarButtonTypeRecord, false));
}

TEST(ZNCustomButtonTest, AnActionSheetAnchorNearTheTopRightIsMovedInward) {
    auto view = ui::View::create({0, 0, 768, 1004});
    auto button = ZNCustomButton::create({700, 20, 44, 44});
    view->addSubview(button);
    // Near the top the anchor moves 15 points right and down, from (700, 20) to (715, 35), and
    // narrows to 10 while keeping its height. With the same x but y at 200, the button's own frame
    // is used.
    EXPECT_EQ(ZNCustomButton::actionSheetAnchor(*button, *view), geom::Rect(715, 35, 10, 44));
    button->setFrame({700, 200, 44, 44});
    EXPECT_EQ(ZNCustomButton::actionSheetAnchor(*button, *view), geom::Rect(700, 200, 44, 44));

    ui::HeadlessDriver driver;
    auto sheet = ui::ActionSheet::create(std::nullopt, nullptr, std::string("Cancel"), std::nullopt, {"New"});
    // Without either the button or the view there is nothing to anchor to, so neither call puts up
    // a sheet.
    showActionSheetFromCustomButton(*sheet, nullptr, view.get(), false);
    showActionSheetFromCustomButton(*sheet, button.get(), nullptr, false);
    EXPECT_FALSE(driver.visibleActionSheet());
}

TEST(ZNCustomButtonTest, ATypedButtonShowsItsPicturesInEachState) {
    PlaceholderPictures pictures;
    pictures.addButton("btn_delete_shape", 40, 30, gfx::Color::rgb(0, 0, 1), gfx::Color::rgb(1, 0, 0));
    ui::HeadlessDriver driver;
    auto button = ZNCustomButton::withImageBase("btn_delete_shape", ToolbarButtonTypeDeleteShape, {10, 10});
    // The size comes from the 40 by 30 picture and only the origin from the caller, which makes
    // (20, 15) the middle of the button in the pixel checks below.
    EXPECT_EQ(button->frame(), geom::Rect(10, 10, 40, 30));
    driver.window()->addSubview(button);
    driver.pump();
    auto shown = driver.renderLayer(button->layer());
    ASSERT_TRUE(shown);
    EXPECT_GT(shown->pixel(20, 15).b, 200);
    button->setSelected(true);
    // The driver is pumped after the change and before the layer is rendered again, so the new
    // picture is what gets compared.
    driver.pump();
    shown = driver.renderLayer(button->layer());
    EXPECT_GT(shown->pixel(20, 15).r, 200);
    EXPECT_LT(shown->pixel(20, 15).b, 50);
}
