/*
 * Tests the user interface layer on a headless driver that supplies a window, injects touches and
 * typing, and moves the clock by hand. Much of it concerns turns of the run loop: what is posted
 * runs when the driver pumps or advances, marked layers are drawn once per turn, and animations
 * and long presses finish as time is advanced. Other tests cover display scale, hidden layers, the
 * keyboard, undo grouping and life cycle announcements. Observers and delegates are local objects,
 * so tests that register with something longer-lived disconnect before they return.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerDelegate.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/headless/HeadlessDriver.h"

namespace {

using geom::Point;
using geom::Rect;
using ui::HeadlessDriver;

// Records each draw call with the clip it was given, and paints the clip red.
struct RecordingDelegate : ui::LayerDelegate {
    std::vector<Rect> clips;
    void drawLayer(ui::Layer&, gfx::Context& ctx) override {
        clips.push_back(ctx.clipBoundingBox());
        ctx.setFillColor(gfx::Color::rgb(1, 0, 0));
        // Larger than the layer under test, so the clip alone decides which pixels turn red.
        ctx.fillRect({0, 0, 1000, 1000});
    }
};

TEST(ApplicationTest, TheDisplayScaleIsTheMainScreensScale) {
    EXPECT_EQ(ui::Application::displayScale(), 1.0f);  // no application, no screen
    {
        ui::Application application;
        // An application without screens answers the same default of 1 as no application at all.
        EXPECT_EQ(ui::Application::displayScale(), 1.0f);
        application.addScreen(std::make_shared<ui::Screen>(geom::Size(768, 1024), 2.0f));
        // The last argument marks this screen as not the main one, so its scale of 3 must not
        // count.
        application.addScreen(std::make_shared<ui::Screen>(geom::Size(1920, 1080), 3.0f, false));
        EXPECT_EQ(ui::Application::displayScale(), 2.0f);
    }
    // The first application is gone at the end of the block above, so this one answers on its own.
    ui::Application unscaled;
    // A scale of 0 is no usable factor and is reported as 1.
    unscaled.addScreen(std::make_shared<ui::Screen>(geom::Size(768, 1024), 0.0f));
    EXPECT_EQ(ui::Application::displayScale(), 1.0f);
}

TEST(ApplicationTest, ADelegateDrawnLayerDrawsTheUnionOfItsMarkedAreasOncePerTurn) {
    HeadlessDriver driver;
    auto layer = ui::Layer::create();
    layer->setFrame({0, 0, 200, 200});
    RecordingDelegate delegate;
    layer->setDelegate(&delegate);
    driver.window()->layer().addSublayer(layer);
    // A first full drawing, so there are pixels for the later partial one to preserve.
    layer->setNeedsDisplay();
    driver.pump();
    ASSERT_EQ(delegate.clips.size(), 1u);
    // Forgets the full drawing, leaving only what the next turn draws.
    delegate.clips.clear();

    // Posting puts both marks into the same turn; they must end in one drawing, not two.
    driver.application().runLoop().post([&] {
        layer->setNeedsDisplayInRect({10, 10, 20, 20});
        layer->setNeedsDisplayInRect({50, 40, 10, 10});
    });
    driver.pump();
    ASSERT_EQ(delegate.clips.size(), 1u);
    // The marked areas reach from 10 to 60 across and from 10 to 50 down, hence a width of 50 and
    // a height of 40.
    EXPECT_EQ(delegate.clips[0], (Rect{10, 10, 50, 40}));
    // The first drawing filled the whole layer; the second replaced only the union and kept the rest.
    auto picture = driver.renderLayer(*layer);
    ASSERT_TRUE(picture);
    // The point (5, 5) is outside the union, so its red can only come from the first drawing.
    EXPECT_EQ(picture->pixel(5, 5).r, 255);
    EXPECT_EQ(driver.draws().back().rect, (Rect{10, 10, 50, 40}));
}

TEST(ApplicationTest, RenderingALayerLeavesOutHiddenSublayersAndTheirTrees) {
    HeadlessDriver driver;
    auto root = ui::Layer::create();
    root->setBounds({0, 0, 40, 20});
    root->setBackgroundColor(gfx::Color::white());
    auto shown = ui::Layer::create();
    shown->setFrame({0, 0, 20, 20});
    shown->setBackgroundColor(gfx::Color::rgb(0, 0, 1));
    auto hidden = ui::Layer::create();
    hidden->setFrame({20, 0, 20, 20});
    hidden->setBackgroundColor(gfx::Color::rgb(1, 0, 0));
    hidden->setHidden(true);
    auto insideHidden = ui::Layer::create();
    insideHidden->setFrame({0, 0, 20, 20});
    insideHidden->setBackgroundColor(gfx::Color::rgb(0, 1, 0));
    root->addSublayer(shown);
    root->addSublayer(hidden);
    // The green layer is not hidden itself. It has to disappear because its parent is.
    hidden->addSublayer(insideHidden);

    auto picture = driver.renderLayer(*root);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixel(10, 10), (gfx::PixelRGBA{0, 0, 255, 255}));
    // This point lies under the hidden red layer and its green child, so white means that neither
    // was drawn and the root's background shows.
    EXPECT_EQ(picture->pixel(30, 10), (gfx::PixelRGBA{255, 255, 255, 255}));
    // Half opacity on the parent blends the whole subtree once.
    root->setOpacity(0.5f);
    picture = driver.renderLayer(*root);
    // Half of 255 is 127.5, hence 128 with a tolerance of 1. If the opacity were applied to the
    // root and the blue layer separately, the two would add up to 0.75 here, or about 191.
    EXPECT_NEAR(picture->pixel(10, 10).a, 128, 1);
}

TEST(ApplicationTest, LongPressBeginsWhenTheLoopReachesItsMinimumDuration) {
    HeadlessDriver driver;
    std::vector<ui::GestureRecognizerState> states;
    auto press = std::make_shared<ui::LongPressGestureRecognizer>(
        [&](ui::GestureRecognizer& g) { states.push_back(g.state()); });
    press->setMinimumPressDuration(0.2);
    driver.window()->addGestureRecognizer(press);

    driver.touch(1, ui::TouchPhase::Began, {100, 100});
    // The clock stops 0.01 short of the minimum, so nothing may be reported yet. The next step
    // completes the 0.2 seconds, and the press begins without any further touch event.
    driver.advance(0.19);
    EXPECT_TRUE(states.empty());
    driver.advance(0.01);
    EXPECT_EQ(states, (std::vector{ui::GestureRecognizerState::Began}));
    driver.touch(1, ui::TouchPhase::Ended, {100, 100});
    // Lifting the finger ends a press that has begun.
    EXPECT_EQ(states.back(), ui::GestureRecognizerState::Ended);
}

TEST(ApplicationTest, ViewAnimationSetsTheModelAtOnceAndCompletesOnALaterTurn) {
    HeadlessDriver driver;
    auto view = ui::View::create({0, 0, 100, 100});
    driver.window()->addSubview(view);
    int completions = 0;
    bool finishedFlag = false;
    // The animation is started inside a turn, so the checks that follow it see the state before
    // the loop goes on.
    driver.application().runLoop().post([&] {
        ui::View::animate(
            0.5,
            [&] {
                view->setCenter({300, 300});
                view->setAlpha(0.0f);
            },
            [&](bool finished) {
                ++completions;
                finishedFlag = finished;
            });
        // Inside the same turn the model already holds the final values, while the presentation is
        // still at (50, 50), the center of the original 100 by 100 frame. Code that reads the
        // center after animating therefore gets the target and not the visible position.
        EXPECT_EQ(view->center(), (Point{300, 300}));
        EXPECT_EQ(view->alpha(), 0.0f);
        EXPECT_EQ(view->layer().presentationPosition(), (Point{50, 50}));
    });
    driver.pump();
    EXPECT_EQ(completions, 0);
    // The center and the alpha each have an animation of their own.
    EXPECT_EQ(view->layer().animationKeys().size(), 2u);
    driver.advance(0.25);
    // Halfway through the 0.5 seconds the view has to be strictly between 50 and 300; the exact
    // place depends on the timing curve and is left open.
    const Point half = view->layer().presentationPosition();
    EXPECT_GT(half.x, 50);
    EXPECT_LT(half.x, 300);
    // The total is now 0.55 seconds, past the end. The completion has run once for the whole
    // block, not once for each property.
    driver.advance(0.3);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finishedFlag);
    EXPECT_TRUE(view->layer().animationKeys().empty());

    // With nothing to animate the completion still waits for a later turn.
    driver.application().runLoop().post([&] {
        // The count must still be 1 right after the call, so callers can rely on the completion
        // never running inside animate itself, even when the block changes nothing.
        ui::View::animate(
            0.3, [] {}, [&](bool) { ++completions; });
        EXPECT_EQ(completions, 1);
    });
    driver.pump();
    driver.advance(HeadlessDriver::kEventInterval);
    EXPECT_EQ(completions, 2);
}

TEST(ApplicationTest, IgnoringInteractionBlocksTouchesUntilEveryBeginIsEnded) {
    HeadlessDriver driver;
    int taps = 0;
    driver.window()->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; }));
    auto& app = driver.application();
    // The calls are counted, so two begins need two ends. After the first end below, one is still
    // open and the second tap is ignored as well.
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    driver.tap({50, 50});
    app.endIgnoringInteractionEvents();
    // Puts a second between the taps so that they are not taken together.
    driver.advance(1);
    driver.tap({50, 50});
    EXPECT_EQ(taps, 0);
    app.endIgnoringInteractionEvents();
    driver.advance(1);
    driver.tap({50, 50});
    // Only the third tap arrives; the two blocked ones are dropped, not delivered later.
    EXPECT_EQ(taps, 1);
}

}  // namespace

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"

namespace {

TEST(KeyboardTest, ATextViewTakingTheFocusBringsTheKeyboardWithItsNotifications) {
    HeadlessDriver driver;
    auto textView = ui::TextView::create({100, 100, 200, 50});
    driver.window()->addSubview(textView);
    // Writes down the calls in order, with the text at the time of each change, so one comparison
    // at the end covers the whole session.
    struct Editing : ui::TextViewDelegate {
        std::vector<std::string> calls;
        void textViewDidBeginEditing(ui::TextView&) override { calls.push_back("begin"); }
        void textViewDidChange(ui::TextView& v) override { calls.push_back("change " + v.text()); }
        void textViewDidEndEditing(ui::TextView&) override { calls.push_back("end"); }
    } editing;
    textView->setDelegate(&editing);

    std::vector<std::pair<std::string, Rect>> seen;
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<base::Connection> connections;
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardDidShowNotification,
                             ui::kKeyboardWillHideNotification, ui::kKeyboardDidHideNotification}) {
        // Keeps the end frame along with the name, as the frame tells where the keyboard will come
        // to rest.
        connections.push_back(center.addObserver(name, [&seen](const base::Notification& n) {
            seen.emplace_back(n.name, ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameEndUserInfoKey));
        }));
    }

    driver.tap({150, 120});  // a tap on the text view starts editing
    EXPECT_TRUE(textView->isFirstResponder());
    // Only the first notification is sent at once; the second waits until the animation's duration
    // has passed.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, ui::kKeyboardWillShowNotification);
    // The keyboard rests on the bottom edge of the 768 by 1024 screen, so its top is 1024 less its
    // height.
    EXPECT_EQ(seen[0].second, (Rect{0, 1024 - ui::Keyboard::kPortraitHeight, 768, ui::Keyboard::kPortraitHeight}));
    driver.advance(ui::Keyboard::kAnimationDuration);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, ui::kKeyboardDidShowNotification);

    driver.type("Hé");
    // The é takes two bytes in UTF-8, and one backspace has to remove both; deleting a single byte
    // would leave broken text behind the H.
    driver.backspace();
    EXPECT_EQ(textView->text(), "H");
    textView->resignFirstResponder();
    driver.advance(ui::Keyboard::kAnimationDuration);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].first, ui::kKeyboardWillHideNotification);
    // The end frame starts at 1024, just below the visible screen.
    EXPECT_EQ(seen[2].second.minY(), 1024);
    // Typing both characters in one call gives one change, and so does the backspace.
    EXPECT_EQ(editing.calls, (std::vector<std::string>{"begin", "change Hé", "change H", "end"}));
    // The observers write into a local vector, and the default center outlives this test.
    connections.clear();
}

}  // namespace

#include "platform/foundation/UndoManager.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"

namespace {

TEST(ApplicationTest, EachInjectedEventIsOneTurnAndOneUndoGroup) {
    HeadlessDriver driver;
    base::UndoManager undo;
    int value = 0;
    // Every finger report changes the value and registers its undo, so one tap registers two.
    struct Counter : ui::View {
        using ui::View::View;
        // Both pointers are set before the view is added to the window, because a touch uses them
        // unchecked.
        base::UndoManager* undo = nullptr;
        int* value = nullptr;
        void bump() {
            ++*value;
            // The undo block captures a copy of this pointer and not the view, so undoing touches
            // only the integer.
            int* v = value;
            undo->registerUndo(this, [v] { --*v; });
        }
        void touchesBegan(const ui::TouchList&, const ui::Event&) override { bump(); }
        void touchesEnded(const ui::TouchList&, const ui::Event&) override { bump(); }
    };
    auto counter = std::make_shared<Counter>(Rect{0, 0, 768, 1024});
    counter->undo = &undo;
    counter->value = &value;
    driver.window()->addSubview(counter);
    driver.tap({100, 100});
    // The finger going down and coming up are two events, each adding one.
    EXPECT_EQ(value, 2);
    undo.undo();
    // Had the whole tap been a single group, the first undo would have gone straight back to 0.
    EXPECT_EQ(value, 1);  // the lift alone
    undo.undo();
    EXPECT_EQ(value, 0);
}

TEST(ApplicationTest, LifeCycleAndDisplaysAreAnnounced) {
    HeadlessDriver driver;
    struct Delegate : ui::ApplicationDelegate {
        std::vector<std::string> calls;
        // Reading the URL with at() means the launch has to pass the options on; a missing key
        // would not go unnoticed.
        bool didFinishLaunching(ui::Application&, const base::Dictionary& options) override {
            calls.push_back("launch " + options.at(ui::kLaunchOptionsURLKey).stringValue());
            return true;
        }
        void didEnterBackground(ui::Application&) override { calls.push_back("background"); }
        void willEnterForeground(ui::Application&) override { calls.push_back("foreground"); }
        void willTerminate(ui::Application&) override { calls.push_back("terminate"); }
    } delegate;
    auto& app = driver.application();
    app.setDelegate(&delegate);
    std::vector<std::string> notes;
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<base::Connection> connections;
    // There is no observer for the return to the foreground, so the list at the end has four names
    // although the application goes through more steps.
    for (const char* name : {ui::kApplicationDidEnterBackgroundNotification, ui::kApplicationWillTerminateNotification,
                             ui::kScreenDidConnectNotification, ui::kScreenDidDisconnectNotification}) {
        connections.push_back(
            center.addObserver(name, [&notes](const base::Notification& n) { notes.push_back(n.name); }));
    }
    app.launch({{ui::kLaunchOptionsURLKey, "/tmp/a.smdz"}});
    app.enterBackground();
    app.enterForeground();
    app.terminate();
    // The order matters as much as the calls: the launch comes first and carries the URL it was
    // given.
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"launch /tmp/a.smdz", "background", "foreground", "terminate"}));

    // An external display with its modes; only a mode it offers can become current.
    const ui::ScreenMode wide{{1280, 720}}, tall{{1280, 1024}};
    auto external = driver.connectScreen({1024, 768}, {ui::ScreenMode{{1024, 768}}, wide, tall});
    EXPECT_EQ(app.screens().size(), 2u);
    // 640 by 480 is not among the three modes the screen was connected with, so it is refused; the
    // wide mode is one of them.
    EXPECT_FALSE(external->setCurrentMode(ui::ScreenMode{{640, 480}}));
    EXPECT_TRUE(external->setCurrentMode(wide));
    EXPECT_EQ(external->currentMode(), wide);
    // The main screen's application frame starts 20 points down, which leaves 1004 of its 1024,
    // and the external display does not affect it.
    EXPECT_EQ(driver.screen().applicationFrame(), (Rect{0, 20, 768, 1004}));
    driver.disconnectScreen(*external);
    EXPECT_EQ(app.screens().size(), 1u);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         ui::kApplicationDidEnterBackgroundNotification, ui::kApplicationWillTerminateNotification,
                         ui::kScreenDidConnectNotification, ui::kScreenDidDisconnectNotification}));
    connections.clear();
    // The delegate is declared after the driver and so is destroyed before it; the application
    // must not keep a pointer to it.
    app.setDelegate(nullptr);
}

}  // namespace
