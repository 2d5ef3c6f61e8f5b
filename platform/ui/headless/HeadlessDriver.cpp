/*
 * Runs an application without a display, feeding it input and reading back its state and pictures.
 * Gestures are broken into touch reports with clock steps between them; text and screen changes
 * are posted to the run loop. Both are followed by pump(), so their queued work has run by the
 * time a call returns. Time comes from the driver's own clock, which advance() moves. The run
 * loop, queue mode and display observer are shared by the process, so the constructor sets them
 * and the destructor puts them back or clears them.
 */
#include "platform/ui/headless/HeadlessDriver.h"

#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/PopoverController.h"

namespace ui {

HeadlessDriver::HeadlessDriver() : HeadlessDriver(Options{}) {}

HeadlessDriver::HeadlessDriver(const Options& options) {
    // The earlier queue mode is kept so that the destructor can restore it.
    _wasInline = base::DispatchQueue::runsInline();
    base::DispatchQueue::setRunsInline(options.inlineQueues);
    base::RunLoop::main().setClock(_clock);
    _screen = std::make_shared<Screen>(options.screenSize, options.scale);
    _app = std::make_unique<Application>(base::RunLoop::main());
    _app->addScreen(_screen);
    // The observers capture this driver, so they must be removed before it goes. The logs hold
    // layer addresses and do not keep the layers alive.
    Layer::setDisplayObserver({
        [this](const Layer& l, const geom::Rect& r) {
            _invalidations.push_back({&l, r});
        },
        [this](const Layer& l, const geom::Rect& r) {
            _draws.push_back({&l, r});
        },
    });
}

HeadlessDriver::~HeadlessDriver() {
    // The observers go first, since tearing down the views below could otherwise still write to
    // the logs.
    Layer::setDisplayObserver({});
    MenuController::shared().setMenuVisible(false);
    // What is still queued belongs to this run; it must not run against the next test's objects.
    base::RunLoop::main().runUntilIdle();
    // The window is released before the application. The second drain runs whatever the teardown
    // queued, while the driver's clock is still in place; only then do the system clock and old
    // queue mode return.
    _window.reset();
    _app.reset();
    base::RunLoop::main().runUntilIdle();
    base::RunLoop::main().setClock(base::Clock::system());
    base::DispatchQueue::setRunsInline(_wasInline);
}

const std::shared_ptr<Window>& HeadlessDriver::window() {
    if (!_window) {
        _window = Window::create(_screen->bounds());
        _window->setScreen(_screen.get());
        _window->setContentScaleFactor(_screen->scale());
        _window->makeKeyAndVisible();
        _app->addWindow(_window);
    }
    return _window;
}

std::shared_ptr<Screen> HeadlessDriver::connectScreen(geom::Size size, std::vector<ScreenMode> modes,
                                                      std::optional<ScreenMode> preferred) {
    auto screen = std::make_shared<Screen>(size, 1.0f, false);
    // Modes are set before the screen is added, so code that reacts to the new screen can already
    // read them.
    screen->setAvailableModes(std::move(modes));
    screen->setPreferredMode(std::move(preferred));
    _app->runLoop().post([this, screen] { _app->addScreen(screen); });
    pump();
    return screen;
}

void HeadlessDriver::disconnectScreen(const Screen& screen) {
    // A bare pointer is enough here, because pump() runs the task before the caller's reference
    // can end.
    _app->runLoop().post([this, s = &screen] { _app->removeScreen(s); });
    pump();
}

void HeadlessDriver::pump() {
    auto& loop = _app->runLoop();
    loop.runUntilIdle();
    // The condition is never true, so this waits out the full 0.05 seconds; the drain after it
    // picks up late arrivals.
    if (!base::DispatchQueue::runsInline()) {
        // Work on other threads reports back through the main queue; give it a moment of real time to do so.
        loop.runUntil([] { return false; }, 0.05);
        loop.runUntilIdle();
    }
}

// Work already due runs at the old time first. The clock then jumps in one go, so a timer that
// falls due halfway runs with the clock at the end of the span.
void HeadlessDriver::advance(double seconds) {
    pump();
    _clock.advance(seconds);
    pump();
}

void HeadlessDriver::step() { advance(kEventInterval); }

void HeadlessDriver::touches(std::vector<TouchInput> inputs) {
    _app->postTouches(window(), std::move(inputs));
    pump();
}

void HeadlessDriver::touch(long identifier, TouchPhase phase, geom::Point location) {
    touches({{identifier, phase, location}});
}

// Fingers are numbered from 1 and land 20 points apart to the right: three fingers at x = 100 land
// at 100, 120 and 140. They go down in one event and lift together one step later.
void HeadlessDriver::tap(geom::Point p, int fingers) {
    std::vector<TouchInput> down, up;
    for (int i = 0; i < fingers; ++i) {
        const geom::Point at{p.x + 20.0f * static_cast<float>(i), p.y};
        down.push_back({i + 1, TouchPhase::Began, at});
        up.push_back({i + 1, TouchPhase::Ended, at});
    }
    touches(down);
    step();
    touches(up);
}

// The one step between lift and landing is the gap the window measures when it counts taps.
void HeadlessDriver::doubleTap(geom::Point p) {
    tap(p);
    step();
    tap(p);
}

void HeadlessDriver::drag(const std::vector<geom::Point>& path, double duration) {
    if (path.empty()) return;
    // The duration is shared among the moves: 5 points over 1 second give 4 moves, 0.25 seconds
    // apart. A single point gives no moves, just a press and a lift. The lift comes one step after
    // the last move, at the same place.
    const double dt = path.size() > 1 ? duration / static_cast<double>(path.size() - 1) : 0.0;
    touch(1, TouchPhase::Began, path.front());
    for (std::size_t i = 1; i < path.size(); ++i) {
        advance(dt);
        touch(1, TouchPhase::Moved, path[i]);
    }
    step();
    touch(1, TouchPhase::Ended, path.back());
}

void HeadlessDriver::longPress(geom::Point p, double duration) {
    touch(1, TouchPhase::Began, p);
    advance(duration);
    touch(1, TouchPhase::Ended, p);
}

namespace {

// The spread is the full distance between the fingers and the angle is in radians. Centre (100,
// 100), spread 40 and angle 0 put finger 1 at (80, 100) and finger 2 at (120, 100).
std::vector<TouchInput> fingerPair(TouchPhase phase, geom::Point c, float spread, float angle) {
    const float dx = std::cos(angle) * spread / 2.0f, dy = std::sin(angle) * spread / 2.0f;
    return {{1, phase, {c.x - dx, c.y - dy}}, {2, phase, {c.x + dx, c.y + dy}}};
}

}  // namespace

void HeadlessDriver::pinch(geom::Point center, float fromSpread, float toSpread, int steps) {
    touches(fingerPair(TouchPhase::Began, center, fromSpread, 0.0f));
    for (int i = 1; i <= steps; ++i) {
        step();
        // Going from 40 to 80 in 4 steps gives spreads of 50, 60, 70 and 80. The last move reaches
        // the target, so the lift adds no movement. With zero steps the loop is skipped and
        // nothing is divided by zero.
        const float s = fromSpread + (toSpread - fromSpread) * static_cast<float>(i) / static_cast<float>(steps);
        touches(fingerPair(TouchPhase::Moved, center, s, 0.0f));
    }
    step();
    touches(fingerPair(TouchPhase::Ended, center, toSpread, 0.0f));
}

void HeadlessDriver::rotate(geom::Point center, float spread, float fromAngle, float toAngle, int steps) {
    touches(fingerPair(TouchPhase::Began, center, spread, fromAngle));
    for (int i = 1; i <= steps; ++i) {
        step();
        // Angles are interpolated without wrapping, so going from 0 to a full turn really carries
        // the fingers round the circle.
        const float a = fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(steps);
        touches(fingerPair(TouchPhase::Moved, center, spread, a));
    }
    step();
    touches(fingerPair(TouchPhase::Ended, center, spread, toAngle));
}

void HeadlessDriver::twoFingerPan(geom::Point from, geom::Point to, float spread, int steps) {
    touches(fingerPair(TouchPhase::Began, from, spread, 0.0f));
    for (int i = 1; i <= steps; ++i) {
        step();
        // Only the centre moves; spread and angle stay fixed, so both fingers travel by the same
        // amount.
        const float f = static_cast<float>(i) / static_cast<float>(steps);
        touches(
            fingerPair(TouchPhase::Moved, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}, spread, 0.0f));
    }
    step();
    touches(fingerPair(TouchPhase::Ended, to, spread, 0.0f));
}

void HeadlessDriver::type(std::string_view text) {
    // The text is copied into the task, which then does not depend on the caller's buffer.
    _app->runLoop().post([this, t = std::string(text)] { _app->insertText(t); });
    pump();
}

void HeadlessDriver::compose(std::string_view markedText, std::size_t cursor) {
    _app->runLoop().post([this, t = std::string(markedText), cursor] { _app->setMarkedText(t, cursor); });
    pump();
}

void HeadlessDriver::backspace() {
    _app->runLoop().post([this] { _app->deleteBackward(); });
    pump();
}

void HeadlessDriver::forwardDelete() {
    _app->runLoop().post([this] { _app->deleteForward(); });
    pump();
}

void HeadlessDriver::pressCaretKey(CaretMove move, bool shift) {
    _app->runLoop().post([this, move, shift] { _app->moveCaret(move, shift); });
    pump();
}

bool HeadlessDriver::editCommand(std::string_view action) {
    bool done = false;
    // The task writes to a local through a reference, which works because pump() runs it before
    // this function returns.
    _app->runLoop().post([this, &done, a = std::string(action)] { done = _app->sendAction(a); });
    pump();
    return done;
}

// The null view asks for window coordinates. The tap is aimed by position, so a view lying on top
// of this one at its centre receives it instead.
void HeadlessDriver::tapView(const View& view) {
    const geom::Rect b = view.bounds();
    tap(view.convertPointToView({b.midX(), b.midY()}, nullptr));
}

AlertView* HeadlessDriver::visibleAlert() const { return AlertView::visibleAlert(); }

// True means that the button was found and tapped; it says nothing about what the tap did.
bool HeadlessDriver::pressAlertButton(int index) {
    AlertView* alert = visibleAlert();
    Button* button = alert ? alert->buttonAtIndex(index) : nullptr;
    if (!button) return false;
    tapView(*button);
    return true;
}

ActionSheet* HeadlessDriver::visibleActionSheet() const { return ActionSheet::visibleActionSheet(); }

bool HeadlessDriver::pressActionSheetButton(int index) {
    ActionSheet* sheet = visibleActionSheet();
    Button* button = sheet ? sheet->buttonAtIndex(index) : nullptr;
    // A button outside any window has no place on screen to tap, so it counts as not found.
    if (!button || !button->window()) return false;
    tapView(*button);
    return true;
}

std::vector<PopoverController*> HeadlessDriver::visiblePopovers() const { return PopoverController::visiblePopovers(); }

MenuController& HeadlessDriver::editMenu() const { return MenuController::shared(); }

bool HeadlessDriver::pressEditMenuItem(std::size_t index) {
    Button* button = editMenu().buttonForItem(index);
    if (!button) return false;
    tapView(*button);
    return true;
}

std::vector<std::string> HeadlessDriver::animationsOf(const Layer& layer) const { return layer.animationKeys(); }

// Windows are searched in the application's order, and the first match wins when a tag is used
// twice.
View* HeadlessDriver::viewWithTag(int tag) {
    for (auto& w : _app->windows()) {
        if (View* v = w->viewWithTag(tag)) return v;
    }
    return nullptr;
}

std::shared_ptr<gfx::Image> HeadlessDriver::renderWindow(Window* w) {
    if (!w) w = window().get();
    // The display pass brings pending changes up to date before the layers are read.
    _app->displayPass();
    return w->layer().renderToImage(_screen->scale());
}

std::shared_ptr<gfx::Image> HeadlessDriver::renderLayer(const Layer& layer) {
    _app->displayPass();
    return layer.renderToImage(_screen->scale());
}

std::shared_ptr<gfx::Image> HeadlessDriver::renderScreen(const Screen& screen) {
    _app->displayPass();
    const geom::Size size = screen.bounds().size;
    const float s = screen.scale();
    // Sizes are rounded up to whole pixels so that a fractional edge is not cut off: 100.5 points
    // at scale 1 need 101 pixels.
    auto bitmap = gfx::BitmapContext::create(static_cast<int>(std::ceil(size.width * s)),
                                             static_cast<int>(std::ceil(size.height * s)),
                                             gfx::BitmapFormat::PremultipliedARGB, s);
    if (!bitmap) return nullptr;
    // Windows are painted in list order, so later ones cover earlier ones.
    for (Window* w : _app->windowsOnScreen(&screen)) {
        if (!w->isHidden()) w->layer().renderAsSublayer(*bitmap);
    }
    return bitmap->makeImage();
}

void HeadlessDriver::clearLogs() {
    _invalidations.clear();
    _draws.clear();
}

}  // namespace ui
