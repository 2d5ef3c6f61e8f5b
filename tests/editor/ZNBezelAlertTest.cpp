#include <gtest/gtest.h>

#include <memory>

#include "editor/ZNBezelAlert.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/headless/HeadlessDriver.h"

using skemo::ZNBezelAlert;

namespace {

// A view that counts the touches that reach it.
class TouchCounter : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::TouchList& touches, const ui::Event&) override {
        began += static_cast<int>(touches.size());
    }
    int began = 0;
};

class ZNBezelAlertTest : public ::testing::Test {
protected:
    ZNBezelAlertTest() {
        // The controller's view lies below the 20-point status bar.
        parent = std::make_shared<TouchCounter>(geom::Rect(0, 20, 768, 1004));
        driver.window()->addSubview(parent);
    }

    ui::HeadlessDriver driver;
    std::shared_ptr<TouchCounter> parent;
    std::shared_ptr<ZNBezelAlert> bezel = std::make_shared<ZNBezelAlert>();
};

}  // namespace

TEST_F(ZNBezelAlertTest, IsCentredOnTheWholeScreenUnderTheStatusBar) {
    EXPECT_FLOAT_EQ(bezel->alpha(), 0.0f);
    bezel->showFromView(*parent, nullptr, "Grid is ON");
    EXPECT_EQ(bezel->superview(), parent.get());
    EXPECT_EQ(bezel->center(), geom::Point(384.0f, 492.0f));  // 10 points above the parent's centre
    EXPECT_EQ(bezel->frame().size, geom::Size(180.0f, 180.0f));
    EXPECT_FLOAT_EQ(bezel->alpha(), 1.0f);
}

TEST_F(ZNBezelAlertTest, AnotherShowRestartsTheTimeBeforeItGoes) {
    bezel->showFromView(*parent, nullptr, "first");
    driver.advance(1.0);
    bezel->showFromView(*parent, nullptr, "second");
    EXPECT_EQ(bezel->label().text(), "second");
    driver.advance(1.0);  // 2 s after the first show, 1 s after the second
    EXPECT_FLOAT_EQ(bezel->alpha(), 1.0f);
    driver.advance(0.6);
    EXPECT_FLOAT_EQ(bezel->alpha(), 0.0f);
    EXPECT_EQ(bezel->superview(), parent.get());  // hidden, not removed

    // Shown in another view, it leaves the first one.
    auto other = std::make_shared<ui::View>(geom::Rect(0, 20, 768, 1004));
    driver.window()->addSubview(other);
    bezel->showFromView(*other, nullptr, "moved");
    EXPECT_EQ(bezel->superview(), other.get());
    EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(ZNBezelAlertTest, TouchesPassThroughToTheViewBelow) {
    bezel->showFromView(*parent, nullptr, "message");
    driver.tap({384.0f, 512.0f});
    EXPECT_EQ(parent->began, 1);
}
