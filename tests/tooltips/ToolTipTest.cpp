/*
 * Checks tool tips, the full-screen quick tips and the registry that shows tips for a group of
 * controls. Views are attached to the window of a headless driver, and time moves only when a test
 * advances that driver, so the delays before a tip hides can be tested to a fraction of a second.
 * What a tip is doing is read from two places: its alpha, which changes at once, and the name of
 * the opacity animation on its layer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "help/tooltips/ZNToolTip.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "platform/text/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/PlaceholderPictures.h"

using namespace skemo;

namespace {

// The name of the opacity animation a view runs now, if any.
std::string opacityAnimation(const ui::View& view) {
    // An empty string stands for no animation, so tests can compare against "" without a null
    // check.
    auto animation = view.layer().animationForKey("opacity");
    return animation ? animation->name() : std::string();
}

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        pictures.add("tooltipArrow.png", 16, 8);
        pictures.add("quicktips_03_main.png", 768, 1004);
        pictures.add("quicktips_03_main_L.png", 1024, 748);
        pictures.add("quicktips_04_settings_stroke.png", 768, 300);
        // The host fills the same area as the portrait picture, and the control's center is at
        // (320, 420); the expected positions below follow from these numbers.
        host = ui::View::create({0, 0, 768, 1004});
        driver.window()->addSubview(host);
        control = ui::View::create({300, 400, 40, 40});
        host->addSubview(control);
    }

    PlaceholderPictures pictures;
    ui::HeadlessDriver driver;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<ui::View> control;
};

TEST_F(ToolTipTest, ATitleSizesTheTipToItsTextPlusTenBySixAndTheArrowHangsUnderIt) {
    auto tip = ZNToolTip::create();
    // A new tip has a placeholder size and is invisible until it is shown.
    EXPECT_EQ(tip->frame(), geom::Rect(0, 0, 20, 20));
    EXPECT_EQ(tip->alpha(), 0.0f);
    ui::TextBox measured;
    measured.text = "Back";
    measured.font = text::Font::named("HelveticaNeue", 14);
    const geom::Size text = measured.sizeThatFits(0);
    tip->setTitle(std::string("Back"));
    // The padding is added before rounding up: a text of 31.2 by 16.1 gives 41.2 by 22.1, and so a
    // tip of 42 by 23.
    EXPECT_EQ(tip->frame(), geom::Rect(0, 0, std::ceil(text.width + 10), std::ceil(text.height + 6)));
    EXPECT_EQ(tip->label().frame(), tip->frame());

    tip->setDirection(ToolTipDirectionAbove);
    EXPECT_FALSE(tip->arrow().isHidden());
    // The arrow overlaps the label by one point, which leaves no gap between them.
    EXPECT_FLOAT_EQ(tip->arrow().frame().minY(), tip->label().frame().maxY() - 1);
    EXPECT_FLOAT_EQ(tip->arrow().center().x, tip->label().frame().midX());

    auto bare = ZNToolTip::create();
    bare->setTitle(std::nullopt);
    bare->setTitle(std::string());
    // An empty title measures nothing, so just the padding of 10 by 6 remains.
    EXPECT_EQ(bare->frame().size, geom::Size(10, 6));
    bare->setIcon(nullptr);
    bare->setDirection(ToolTipDirectionNone);  // equal to the current one: the arrow stays hidden
    EXPECT_TRUE(bare->arrow().isHidden());
    // The point lies within the 10 by 6 frame, yet the tip does not claim it, so touches go
    // through to what is underneath.
    EXPECT_FALSE(bare->pointInside({1, 1}, nullptr));
}

TEST_F(ToolTipTest, ATipHidesOneSecondAndAFifthAfterItsFirstShowing) {
    auto tip = ZNToolTip::create();
    tip->setTitle(std::string("Undo"));
    tip->setAnimation(ToolTipAnimationFade);
    // A duration of 3 seconds does not move the hide, which still comes at 1.2.
    tip->setDuration(3.0f);
    tip->showFromView(*control, {320, 380});
    EXPECT_EQ(tip->superview(), host.get());  // shown in the control's superview
    EXPECT_FLOAT_EQ(tip->frame().minY(), 380);
    EXPECT_FLOAT_EQ(tip->center().x, 320);
    EXPECT_EQ(opacityAnimation(*tip), "showTip");
    driver.advance(1.0);
    tip->showFromView(*control, {320, 380});  // a second showing does not put the first hide off
    // The clock is now at 1.15, just short of 1.2, and the next step takes it to 1.25. Had the
    // second showing at 1.0 restarted the delay, the hide would come at 2.2 and the tip would
    // still be visible then.
    driver.advance(0.15);
    EXPECT_EQ(tip->alpha(), 1.0f);
    driver.advance(0.1);
    EXPECT_EQ(tip->alpha(), 0.0f);
    EXPECT_EQ(opacityAnimation(*tip), "hideTip");

    // Without an animation a tip is placed and scheduled but never seen.
    auto silent = ZNToolTip::create();
    silent->setTitle(std::string("Hidden"));
    // The tip goes into the superview of the view it is given; for the host that is the window.
    silent->showFromView(*host, {10, 10});
    EXPECT_EQ(silent->superview(), driver.window().get());
    EXPECT_EQ(silent->alpha(), 0.0f);

    // Hiding at once cancels the scheduled hide.
    auto cancelled = ZNToolTip::create();
    cancelled->setAnimation(ToolTipAnimationFade);
    cancelled->showFromView(*control, {0, 0});
    cancelled->hide();
    // Well past the 1.2 seconds at which the hide would have been due.
    driver.advance(2.0);
    EXPECT_EQ(opacityAnimation(*cancelled), "");
    EXPECT_EQ(cancelled->alpha(), 0.0f);
}

TEST_F(ToolTipTest, QuickTipsFadeOutFiveSecondsAfterTheFirstShowingUnlessHiddenAtOnce) {
    // The center is shared by the whole process, so this view keeps its state between tests; the
    // test therefore ends with the tips hidden and no hide pending.
    ZNQuickTipsView& tips = ZNToolTipCenter::sharedCenter().quickTipsView();
    ZNToolTipCenter::sharedCenter().showQuickTipsFromView(*host, "MainScreen", ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(tips.superview(), host.get());
    EXPECT_EQ(opacityAnimation(tips), "showQuickTips");
    ASSERT_TRUE(tips.pictureView().image());
    EXPECT_EQ(tips.pictureView().image()->size(), geom::Size(768, 1004));
    EXPECT_EQ(tips.pictureView().frame(), geom::Rect(0, 0, 768, 1004));
    driver.advance(3.0);
    ZNToolTipCenter::sharedCenter().showQuickTipsFromView(*host, "MainScreen", ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(tips.pictureView().image()->size(), geom::Size(1024, 748));
    // The frame comes from the host's size with its sides swapped, 768 by 1004 becoming 1004 by
    // 768, and not from the picture's 1024 by 748.
    EXPECT_EQ(tips.pictureView().frame(), geom::Rect(0, 0, 1004, 768));
    // 3.0 and 2.05 make 5.05 seconds. The second showing changed the picture but did not restart
    // the delay.
    driver.advance(2.05);  // five seconds after the first showing
    EXPECT_EQ(opacityAnimation(tips), "hideQuickTips");
    EXPECT_EQ(tips.alpha(), 0.0f);
    // Gives the fade time to finish before the next showing.
    driver.advance(5.0);

    // Settings tips: the portrait picture, lower down; a key without a picture shows an empty overlay.
    ZNToolTipCenter::sharedCenter().showSettingsTipsFromView(*host, "StrokeSettings",
                                                             ui::InterfaceOrientation::LandscapeRight);
    // The frame still turns with the orientation and starts 230 points down, although the picture
    // is the portrait one.
    EXPECT_EQ(tips.pictureView().frame(), geom::Rect(0, 230, 1004, 768));
    EXPECT_EQ(tips.pictureView().image()->size(), geom::Size(768, 300));
    // Hiding without animation also cancels the pending hide, so the next showing starts afresh.
    ZNToolTipCenter::sharedCenter().hideQuickTipsAnimated(false);
    ZNToolTipCenter::sharedCenter().showSettingsTipsFromView(*host, "CompactFillSettings",
                                                             ui::InterfaceOrientation::Portrait);
    EXPECT_FALSE(tips.pictureView().image());
    EXPECT_EQ(tips.alpha(), 1.0f);
    ZNToolTipCenter::sharedCenter().hideQuickTipsAnimated(false);
    EXPECT_EQ(tips.alpha(), 0.0f);
    // Longer than the five-second delay, so a hide left over from either settings showing would
    // have started by now.
    driver.advance(6.0);
    EXPECT_EQ(opacityAnimation(tips), "");  // the cancelled hide never ran
}

namespace {

// A view with a tip text and direction of its own, as the registry expects of its controls. The
// text is a member because tooltip() returns a reference to it.
struct Carrier : ui::View, ZNToolTipCarrier {
    using ui::View::View;
    std::optional<std::string> text{"Share"};
    std::uint32_t where = ToolTipDirectionAbove;
    const std::optional<std::string>& tooltip() const override { return text; }
    std::uint32_t tooltipDirection() const override { return where; }
};

}  // namespace

TEST_F(ToolTipTest, TheRegistryHoldsControlsWithoutKeepingThemAndShowsTheirTips) {
    ZNToolTipCenter center;
    auto button = std::make_shared<Carrier>(geom::Rect{300, 400, 40, 40});
    host->addSubview(button);
    center.addToolTipObjectForKey(button, "ToolbarTop");
    center.addToolTipObjectForKey(button, "ToolbarTop");  // listed twice
    center.addToolTipObjectForKey(nullptr, "ToolbarTop");
    center.addToolTipObjectForKey(button, "");
    // Both listings of the button count, as duplicates are kept, while the null control adds
    // nothing.
    EXPECT_EQ(center.controlsForKey("ToolbarTop").size(), 2u);

    center.showToolTipsForKey("ToolbarTop");
    // One tip for each listing, so the same button gets two.
    ASSERT_EQ(center.toolTips().size(), 2u);
    const auto& tip = center.toolTips().front();
    EXPECT_EQ(tip->title(), "Share");
    EXPECT_EQ(tip->superview(), driver.window().get());  // shown from the control's superview, so in its host
    // The tip's top is one and a half control heights above the control's center: 420 - 60 = 360.
    EXPECT_FLOAT_EQ(tip->frame().minY(), 420 - 1.5f * 40);
    center.hideToolTips();
    EXPECT_EQ(tip->alpha(), 0.0f);

    // A control that is gone is dropped from the registry, never touched.
    button->removeFromSuperview();
    button.reset();
    EXPECT_TRUE(center.controlsForKey("ToolbarTop").empty());
    center.showToolTipsForKey("ToolbarTop");
    // Showing a key with no controls left adds no tips; the two from before are still listed,
    // hidden.
    EXPECT_EQ(center.toolTips().size(), 2u);
}

}  // namespace
