#include <gtest/gtest.h>

#include "platform/ui/Control.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

using geom::Point;
using ui::TouchPhase;

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 400, 400});
        window->makeKeyAndVisible();
        control = std::make_shared<ui::Control>(geom::Rect{100, 100, 100, 50});
        window->addSubview(control);
        control->addTarget(this, [this](ui::Control&, const ui::Event*) { events.push_back("down"); },
                           ui::ControlEventTouchDown);
        control->addTarget(this, [this](ui::Control&, const ui::Event*) { events.push_back("drag in"); },
                           ui::ControlEventTouchDragInside);
        control->addTarget(this, [this](ui::Control&, const ui::Event*) { events.push_back("drag out"); },
                           ui::ControlEventTouchDragOutside);
        control->addTarget(this, [this](ui::Control&, const ui::Event*) { events.push_back("up in"); },
                           ui::ControlEventTouchUpInside);
        control->addTarget(this, [this](ui::Control&, const ui::Event*) { events.push_back("up out"); },
                           ui::ControlEventTouchUpOutside);
    }
    void touch(TouchPhase phase, Point p) {
        window->handleTouches({{1, phase, p}}, now);
        now += 0.05;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Control> control;
    std::vector<std::string> events;
    double now = 1.0;
};

TEST_F(ControlTest, UpInsideAndUpOutsideDependOnWhereTheFingerLifts) {
    touch(TouchPhase::Began, {150, 120});
    EXPECT_TRUE(control->isHighlighted());
    touch(TouchPhase::Moved, {210, 120});  // outside the bounds, but within the slop
    touch(TouchPhase::Ended, {210, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag in", "up in"}));
    EXPECT_FALSE(control->isHighlighted());

    events.clear();
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Moved, {300, 300});
    EXPECT_FALSE(control->isHighlighted());
    touch(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag out", "up out"}));
}

TEST_F(ControlTest, DisabledControlsAndRemovedTargetsGetNothing) {
    control->setEnabled(false);
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Ended, {150, 120});
    EXPECT_TRUE(events.empty());
    control->setEnabled(true);
    control->removeTarget(this, ui::ControlEventTouchDown);
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Ended, {150, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"up in"}));
}

TEST_F(ControlTest, ARecogniserThatTakesTheTouchCancelsTheControlsTracking) {
    bool cancelled = false;
    control->addTarget(this, [&](ui::Control&, const ui::Event*) { cancelled = true; }, ui::ControlEventTouchCancel);
    auto tapper = std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {});
    window->addGestureRecognizer(tapper);
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Ended, {150, 120});
    // The tap recognised when the finger lifted, before the control heard of it.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

}  // namespace
