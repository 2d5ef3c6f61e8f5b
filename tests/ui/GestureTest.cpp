#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

using geom::Point;
using ui::GestureRecognizer;
using State = ui::GestureRecognizerState;
using ui::TouchPhase;

// A window with one view that fills it, fed with finger reports at explicit times.
class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 768, 1024});
        window->makeKeyAndVisible();
        view = ui::View::create({0, 0, 768, 1024});
        window->addSubview(view);
    }

    // Attaches a recogniser and records the state of each action it sends.
    template <typename T>
    std::shared_ptr<T> attach(std::vector<State>& log) {
        auto g = std::make_shared<T>([&log](GestureRecognizer& r) { log.push_back(r.state()); });
        view->addGestureRecognizer(g);
        return g;
    }

    void send(std::vector<ui::TouchInput> inputs) {
        window->timeDidPass(now);
        window->handleTouches(inputs, now);
    }
    void down(long id, Point p) { send({{id, TouchPhase::Began, p}}); }
    void move(long id, Point p) { send({{id, TouchPhase::Moved, p}}); }
    void up(long id, Point p) { send({{id, TouchPhase::Ended, p}}); }
    void wait(double seconds) {
        now += seconds;
        window->timeDidPass(now);
    }
    void tap(Point p) {
        down(1, p);
        now += 0.05;
        up(1, p);
    }
    // Two fingers placed symmetrically about a centre at a distance and an angle, moved in steps.
    void twoFingers(TouchPhase phase, Point c, float spread, double angle) {
        const float dx = static_cast<float>(std::cos(angle) * spread / 2),
                    dy = static_cast<float>(std::sin(angle) * spread / 2);
        send({{1, phase, {c.x - dx, c.y - dy}}, {2, phase, {c.x + dx, c.y + dy}}});
        now += 0.02;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> view;
    double now = 100.0;
};

TEST_F(GestureTest, SingleAndDoubleTapBothFireOnADoubleTap) {
    std::vector<State> single, twice;
    auto tapper = attach<ui::TapGestureRecognizer>(single);
    auto doubleTapper = attach<ui::TapGestureRecognizer>(twice);
    doubleTapper->setNumberOfTapsRequired(2);
    // Without a delegate that allows it, the double tap would fail as soon as the single tap recognises.
    struct Together : ui::GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
            return true;
        }
    } together;
    doubleTapper->setDelegate(&together);

    tap({100, 100});
    now += 0.1;
    tap({104, 102});
    EXPECT_EQ(single, (std::vector<State>{State::Ended, State::Ended}));
    EXPECT_EQ(twice, (std::vector<State>{State::Ended}));

    // Two taps too far apart in time are two single taps and no double tap.
    single.clear();
    twice.clear();
    wait(1.0);
    tap({100, 100});
    wait(ui::TapGestureRecognizer::kMaximumTapInterval + 0.05);
    tap({100, 100});
    EXPECT_EQ(single.size(), 2u);
    EXPECT_TRUE(twice.empty());
}

TEST_F(GestureTest, TapFailsWhenTheFingerWandersOrStaysDown) {
    std::vector<State> log;
    attach<ui::TapGestureRecognizer>(log);
    down(1, {100, 100});
    move(1, {100, 100 + ui::TapGestureRecognizer::kAllowableMovement + 1});
    up(1, {100, 111});
    wait(1.0);
    down(1, {100, 100});
    wait(ui::TapGestureRecognizer::kMaximumPressDuration + 0.1);
    up(1, {100, 100});
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, LongPressBeginsAtItsMinimumDuration) {
    std::vector<State> log;
    auto press = attach<ui::LongPressGestureRecognizer>(log);
    press->setMinimumPressDuration(0.4);
    press->setAllowableMovement(30);

    down(1, {200, 200});
    wait(0.39);
    EXPECT_TRUE(log.empty());
    wait(0.01);
    EXPECT_EQ(log, (std::vector<State>{State::Began}));
    move(1, {260, 200});  // movement after it began is reported, not refused
    up(1, {260, 200});
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Changed, State::Ended}));

    // Moving farther than allowed before the time is up fails it.
    log.clear();
    down(1, {200, 200});
    move(1, {231, 200});
    wait(1.0);
    up(1, {231, 200});
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, PanReportsTranslationUntilResetAndHonoursTouchCounts) {
    std::vector<State> log;
    auto pan = attach<ui::PanGestureRecognizer>(log);
    std::vector<Point> seen;
    pan->addTarget(this, [&](GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        seen.push_back(p.translationInView(view.get()));
        p.setTranslation({0, 0}, view.get());
    });

    down(1, {100, 100});
    move(1, {105, 100});  // under the hysteresis
    EXPECT_TRUE(log.empty());
    move(1, {112, 100});
    move(1, {120, 110});
    up(1, {120, 110});
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Changed, State::Ended}));
    // Each report is the step since the handler reset the translation.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (Point{12, 0}));
    EXPECT_EQ(seen[1], (Point{8, 10}));
    EXPECT_EQ(seen[2], (Point{0, 0}));

    // Translation is measured in the view's own coordinates.
    view->setTransform(geom::AffineTransform::makeScale(2, 2));
    pan->removeTarget(this);
    log.clear();
    down(1, {100, 100});
    move(1, {140, 100});
    EXPECT_EQ(pan->translationInView(view.get()), (Point{20, 0}));
    up(1, {140, 100});
    view->setTransform({});

    // A pan for two or more fingers ignores one finger until a second lands; the minimum can change later.
    log.clear();
    pan->setMinimumNumberOfTouches(2);
    down(1, {100, 100});
    move(1, {150, 100});
    EXPECT_TRUE(log.empty());
    send({{2, TouchPhase::Began, {200, 100}}});
    send({{1, TouchPhase::Moved, {160, 120}}, {2, TouchPhase::Moved, {210, 120}}});
    EXPECT_EQ(log, (std::vector<State>{State::Began}));
    EXPECT_EQ(pan->translationInView(nullptr), (Point{10, 20}));
    send({{1, TouchPhase::Ended, {160, 120}}, {2, TouchPhase::Ended, {210, 120}}});

    // A one-finger pan fails when a second finger lands before it began.
    log.clear();
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    down(1, {100, 100});
    down(2, {200, 100});
    send({{1, TouchPhase::Moved, {150, 100}}, {2, TouchPhase::Moved, {250, 100}}});
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, PinchScaleResetsAndGoesOnWithOneFinger) {
    std::vector<State> log;
    auto pinch = attach<ui::PinchGestureRecognizer>(log);
    std::vector<std::pair<float, std::size_t>> seen;
    pinch->addTarget(this, [&](GestureRecognizer& g) {
        auto& p = static_cast<ui::PinchGestureRecognizer&>(g);
        seen.emplace_back(p.scale(), p.numberOfTouches());
        p.setScale(1.0f);
    });
    twoFingers(TouchPhase::Began, {300, 300}, 100, 0);
    twoFingers(TouchPhase::Moved, {300, 300}, 110, 0);
    twoFingers(TouchPhase::Moved, {300, 300}, 220, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0].first, 1.1f);
    EXPECT_FLOAT_EQ(seen[1].first, 2.0f);  // relative to the reset at 110 points

    // One finger lifts: the pinch reports on with one touch and a held scale, then ends with the last.
    send({{2, TouchPhase::Ended, {410, 300}}});
    send({{1, TouchPhase::Moved, {150, 320}}});
    send({{1, TouchPhase::Ended, {150, 320}}});
    EXPECT_EQ(log, (std::vector<State>{State::Began, State::Changed, State::Changed, State::Changed, State::Ended}));
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[2].second, 1u);
    EXPECT_FLOAT_EQ(seen[2].first, 1.0f);
    EXPECT_FLOAT_EQ(seen[3].first, 1.0f);
    EXPECT_EQ(seen[4].second, 0u);
}

TEST_F(GestureTest, RotationReportsTheTurnSinceTheLastReset) {
    std::vector<State> log;
    auto rotation = attach<ui::RotationGestureRecognizer>(log);
    twoFingers(TouchPhase::Began, {300, 300}, 200, 0);
    twoFingers(TouchPhase::Moved, {300, 300}, 200, 0.02);
    EXPECT_TRUE(log.empty());
    twoFingers(TouchPhase::Moved, {300, 300}, 200, 0.3);
    EXPECT_NEAR(rotation->rotation(), 0.3, 1e-4);
    rotation->setRotation(0);
    // Turning on past half a turn keeps adding up instead of jumping back.
    for (int i = 1; i <= 10; ++i) twoFingers(TouchPhase::Moved, {300, 300}, 200, 0.3 + 0.35 * i);
    EXPECT_NEAR(rotation->rotation(), 3.5, 1e-3);
    twoFingers(TouchPhase::Ended, {300, 300}, 200, 3.8);
    EXPECT_EQ(log.front(), State::Began);
    EXPECT_EQ(log.back(), State::Ended);
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirectionsInTime) {
    struct Case {
        unsigned direction;
        Point to;
        double seconds;
        bool recognised;
    };
    const Case cases[] = {
        {ui::SwipeDirectionRight, {480, 400}, 0.2, true},
        {ui::SwipeDirectionRight, {320, 400}, 0.2, false},
        {ui::SwipeDirectionLeft | ui::SwipeDirectionDown, {400, 480}, 0.2, true},
        {ui::SwipeDirectionDown, {460, 480}, 0.2, false},   // drifts too far sideways
        {ui::SwipeDirectionRight, {480, 400}, 0.8, false},  // too slow
    };
    for (const Case& c : cases) {
        std::vector<State> log;
        auto swipe = attach<ui::SwipeGestureRecognizer>(log);
        swipe->setDirection(c.direction);
        down(1, {400, 400});
        for (int i = 1; i <= 4; ++i) {
            now += c.seconds / 4;
            move(1,
                 {400 + (c.to.x - 400) * static_cast<float>(i) / 4, 400 + (c.to.y - 400) * static_cast<float>(i) / 4});
        }
        up(1, c.to);
        EXPECT_EQ(log == std::vector<State>{State::Ended}, c.recognised) << c.to.x << "," << c.to.y;
        view->removeGestureRecognizer(swipe.get());
        wait(1.0);
    }
}

TEST_F(GestureTest, RecognisersOnlyRecogniseTogetherWhenEitherDelegateAllows) {
    // Pan and long press on the same finger: the pan begins first and the press must fail, unless one of
    // them lets the other recognise too.
    struct Rule : ui::GestureRecognizerDelegate {
        bool allow = false;
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
            return allow;
        }
    };
    for (int allowing = 0; allowing < 3; ++allowing) {
        std::vector<State> panLog, pressLog;
        auto pan = attach<ui::PanGestureRecognizer>(panLog);
        auto press = attach<ui::LongPressGestureRecognizer>(pressLog);
        press->setAllowableMovement(100);
        Rule panRule, pressRule;
        panRule.allow = allowing == 1;
        pressRule.allow = allowing == 2;
        pan->setDelegate(&panRule);
        press->setDelegate(&pressRule);

        down(1, {100, 100});
        move(1, {130, 100});
        wait(1.0);
        up(1, {130, 100});
        EXPECT_EQ(panLog.front(), State::Began);
        EXPECT_EQ(pressLog.empty(), allowing == 0) << "allowing " << allowing;
        view->removeGestureRecognizer(pan.get());
        view->removeGestureRecognizer(press.get());
    }
}

TEST_F(GestureTest, DelegateDecidesWhichTouchesARecogniserSeesAndWhetherItBegins) {
    struct Picky : ui::GestureRecognizerDelegate {
        bool receive = true, begin = true;
        bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const ui::Touch&) override { return receive; }
        bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    } picky;
    std::vector<State> log;
    auto tapper = attach<ui::TapGestureRecognizer>(log);
    tapper->setDelegate(&picky);
    picky.receive = false;
    tap({10, 10});
    picky.receive = true;
    picky.begin = false;
    wait(1);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    picky.begin = true;
    wait(1);
    // Recognisers of a superview see touches that land on its subviews.
    auto child = ui::View::create({0, 0, 50, 50});
    view->addSubview(child);
    tap({10, 10});
    EXPECT_EQ(log, (std::vector<State>{State::Ended}));
}

}  // namespace

namespace {

// A view that records the fingers its touch methods hear.
class CountingView : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::TouchList& touches, const ui::Event&) override { began += touches.size(); }
    void touchesEnded(const ui::TouchList& touches, const ui::Event&) override { ended += touches.size(); }
    std::size_t began = 0, ended = 0;
};

}  // namespace

TEST_F(GestureTest, AViewWithoutMultipleTouchHearsOnlyItsFirstFingerWhileRecognisersSeeAll) {
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple ? "multiple touch" : "single touch");
        auto counting = std::make_shared<CountingView>(geom::Rect{0, 0, 768, 1024});
        counting->setMultipleTouchEnabled(multiple);
        window->addSubview(counting);
        std::vector<State> log;
        auto pinch =
            std::make_shared<ui::PinchGestureRecognizer>([&log](GestureRecognizer& r) { log.push_back(r.state()); });
        pinch->setCancelsTouchesInView(false);
        counting->addGestureRecognizer(pinch);

        down(1, {300, 400});
        down(2, {400, 400});
        EXPECT_EQ(counting->began, multiple ? 2u : 1u);
        EXPECT_EQ(pinch->numberOfTouches(), 2u);
        move(2, {450, 400});
        up(1, {300, 400});
        up(2, {450, 400});
        EXPECT_EQ(counting->ended, multiple ? 2u : 1u);
        EXPECT_EQ(log.front(), State::Began);
        // Once the first finger is up, the next one to land is the view's again.
        wait(1.0);
        down(3, {300, 400});
        EXPECT_EQ(counting->began, multiple ? 3u : 2u);
        up(3, {300, 400});
        counting->removeFromSuperview();
    }
}
