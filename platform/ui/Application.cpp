/*
 * Ties the run loop to the screens, windows and responders. Touches go to a window and text goes
 * to the first responder; both are dropped while interaction is ignored. Whatever they change
 * becomes visible in the display pass, which runs at the end of each turn and then requests the
 * next one. While animations are pending, a repeating timer keeps turns coming. The object also
 * serves as the clock of the layers, so construction and destruction must hand that role over.
 */
#include "platform/ui/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URLConnection.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

Application*& current() {
    static Application* app = nullptr;
    return app;
}

// The context must be the Application that was registered together with this function, as the
// constructor and destructor do.
double loopTime(void* context) { return static_cast<Application*>(context)->now(); }

// How often animations are stepped while any runs.
constexpr double kFrameInterval = 1.0 / 60.0;

}  // namespace

Application::Application(base::RunLoop& loop) : _loop(loop), _keyboard(*this) {
    // The application that was current is remembered, so that the destructor can give it back its
    // place and the layer clock.
    _previous = current();
    current() = this;
    Layer::setTimeSource(loopTime, this);
    scheduleEndOfTurn();
}

Application::~Application() {
    // The end-of-turn request and the timers call back into this object, so they are stopped
    // before any member goes away.
    _loop.cancelEndOfTurn(this);
    _loop.cancelPerformRequests(this);
    if (_gestureTimer) _gestureTimer->invalidate();
    if (_frameTimer) _frameTimer->invalidate();
    // The layer clock holds a raw pointer to the current application. It passes to the previous
    // one, or is cleared when there is none, so that it does not keep pointing here.
    if (current() == this) {
        current() = _previous;
        if (_previous)
            Layer::setTimeSource(loopTime, _previous);
        else
            Layer::setTimeSource(nullptr, nullptr);
    }
}

Application* Application::shared() { return current(); }

// Screens and windows.

void Application::addScreen(const std::shared_ptr<Screen>& screen) {
    if (!screen || std::find(_screens.begin(), _screens.end(), screen) != _screens.end()) return;
    _screens.push_back(screen);
    if (_launched && _screens.size() > 1) {
        base::NotificationCenter::defaultCenter().post(kScreenDidConnectNotification, base::Value(screen));
    }
}

float Application::displayScale() {
    const Application* application = shared();
    const Screen* screen = application != nullptr ? application->mainScreen() : nullptr;
    const float scale = screen != nullptr ? screen->scale() : 0.0f;
    return scale > 0.0f ? scale : 1.0f;
}

void Application::removeScreen(const Screen* screen) {
    auto it = std::find_if(_screens.begin(), _screens.end(), [&](auto& s) { return s.get() == screen; });
    // The main screen, the first in the list, is never removed; asking for it, or for an unknown
    // screen, does nothing.
    if (it == _screens.end() || it == _screens.begin()) return;
    // This copy keeps the screen alive after it leaves the list, while its windows are detached
    // and the notification carries it.
    auto gone = *it;
    _screens.erase(it);
    // Windows on that display go with it.
    for (Window* w : windowsOnScreen(gone.get())) w->setScreen(nullptr);
    base::NotificationCenter::defaultCenter().post(kScreenDidDisconnectNotification, base::Value(gone));
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
    if (!window || std::find(_windows.begin(), _windows.end(), window) != _windows.end()) return;
    if (!window->screen()) window->setScreen(mainScreen());
    _windows.push_back(window);
}

void Application::removeWindow(const Window* window) {
    std::erase_if(_windows, [&](auto& w) { return w.get() == window; });
}

// Answers the key window only when it is registered with this application; a key window that was
// not added here gives null.
Window* Application::keyWindow() const {
    auto key = Window::keyWindow();
    for (auto& w : _windows) {
        if (w == key) return w.get();
    }
    return nullptr;
}

std::vector<Window*> Application::windowsOnScreen(const Screen* screen) const {
    std::vector<Window*> out;
    for (auto& w : _windows) {
        if (w->screen() == screen) out.push_back(w.get());
    }
    return out;
}

// Input.

void Application::handleTouches(Window& window, const std::vector<TouchInput>& inputs, double timestamp) {
    if (_ignoring > 0) return;
    window.handleTouches(inputs, timestamp);
    // The touches may have changed which gesture deadline comes next, so the timer is set again.
    scheduleGestureTimer();
}

void Application::postTouches(const std::shared_ptr<Window>& window, std::vector<TouchInput> inputs) {
    // A queued event does not keep its window alive; if the window is gone by then, the touches
    // are dropped. The timestamp is taken at delivery, not when the event was queued.
    std::weak_ptr<Window> weak = window;
    _loop.post([this, weak, inputs = std::move(inputs)] {
        if (auto w = weak.lock()) handleTouches(*w, inputs, now());
    });
}

void Application::insertText(std::string_view text) {
    if (_ignoring > 0) return;
    // The cast gives null when there is no first responder or when it does not take text, and the
    // input is then dropped. The other text calls below work the same way.
    if (auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get())) input->insertText(text);
}

void Application::setMarkedText(std::string_view text, std::size_t cursor) {
    if (_ignoring > 0) return;
    if (auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get())) input->setMarkedText(text, cursor);
}

void Application::deleteBackward() {
    if (_ignoring > 0) return;
    if (auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get())) input->deleteBackward();
}

void Application::deleteForward() {
    if (_ignoring > 0) return;
    if (auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get())) input->deleteForward();
}

void Application::moveCaret(CaretMove move, bool extend) {
    if (_ignoring > 0) return;
    if (auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get())) input->moveCaret(move, extend);
}

bool Application::sendAction(std::string_view action) {
    if (_ignoring > 0) return false;
    const auto first = Responder::firstResponder();
    // A responder ends the search only if it both claims the action and reports having performed
    // it; otherwise the next one in the chain is asked.
    for (Responder* r = first.get(); r; r = r->nextResponder()) {
        if (r->canPerformAction(action, nullptr) && r->performAction(action, nullptr)) return true;
    }
    return false;
}

geom::Rect Application::caretRectInWindow() const {
    if (auto* input = dynamic_cast<TextInput*>(Responder::firstResponder().get())) return input->caretRectInWindow();
    return geom::Rect::null();
}

void Application::beginIgnoringInteractionEvents() {
    // Only the outermost call cancels touches; nested ones just raise the count. The count rises
    // before the cancelling, so input arriving from those callbacks is already ignored.
    if (_ignoring++ > 0) return;
    // Fingers that are down would otherwise be left half-handled; they end here for every view and recogniser.
    for (auto& w : _windows) w->cancelAllTouches(now());
}

void Application::endIgnoringInteractionEvents() {
    // A surplus call leaves the count at zero, so it cannot weaken a later begin.
    if (_ignoring > 0) --_ignoring;
}

void Application::scheduleGestureTimer() {
    if (_gestureTimer) _gestureTimer->invalidate();
    _gestureTimer.reset();
    std::optional<double> next;
    for (auto& w : _windows) {
        auto d = w->nextGestureDeadline();
        if (d && (!next || *d < *next)) next = d;
    }
    if (!next) return;
    // A deadline that has already passed gives a delay of zero instead of a negative one.
    _gestureTimer = _loop.scheduleTimer(std::max(0.0, *next - now()), false, [this](base::Timer&) {
        for (auto& w : _windows) w->timeDidPass(now());
        scheduleGestureTimer();
    });
}

// Life cycle.

bool Application::launch(const base::Dictionary& options) {
    if (_launched) return true;
    // Set before the delegate is called, so that an external screen added from didFinishLaunching
    // is announced. A second launch answers true without calling the delegate again.
    _launched = true;
    return _delegate ? _delegate->didFinishLaunching(*this, options) : true;
}

void Application::enterBackground() {
    // The delegate hears of the change before the observers of the notification do; the two
    // methods below keep the same order.
    if (_delegate) _delegate->didEnterBackground(*this);
    base::NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
    if (_delegate) _delegate->willEnterForeground(*this);
    base::NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification);
}

void Application::terminate() {
    if (_delegate) _delegate->willTerminate(*this);
    base::NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
}

bool Application::openURL(const std::string& url) { return _delegate && _delegate->handleOpenURL(*this, url); }

namespace {

// The browser is started with the address as its one argument, never through a shell, and only for web
// addresses, so an address cannot run anything else.
bool launchBrowser(const std::string& url) {
    const char* program = "xdg-open";
    // The spawn call takes pointers to non-const characters, so the address is copied into a
    // buffer of its own.
    std::string argument = url;
    char* argv[] = {const_cast<char*>(program), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        base::log("Error: could not start the browser for %s", url.c_str());
        return false;
    }
    // The child has to be waited for or it would stay behind as a zombie. A detached thread does
    // this so that the loop does not block; the answer true therefore says only that the process
    // started.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

Application::WebAddressOpener& webAddressOpener() {
    static Application::WebAddressOpener opener = launchBrowser;
    return opener;
}

}  // namespace

bool Application::openWebAddress(const std::string& url) {
    // Checked before the opener is called, so a replacement opener also receives only web
    // addresses.
    if (!base::URLConnection::isWebAddress(url)) return false;
    return webAddressOpener() ? webAddressOpener()(url) : false;
}

void Application::setWebAddressOpener(WebAddressOpener opener) {
    // An empty function brings back the browser launcher.
    webAddressOpener() = opener ? std::move(opener) : WebAddressOpener(launchBrowser);
}

void Application::rotateTo(InterfaceOrientation orientation, double duration) {
    if (orientation == _orientation) return;
    // Read before the screen changes size, because the keyboard needs its old frame once
    // everything has turned.
    const geom::Rect keyboardBefore = _keyboard.frame();
    Screen* screen = mainScreen();
    // Sides are swapped only between portrait and landscape: 320 by 480 becomes 480 by 320, while
    // a turn from one landscape orientation to the other keeps the size.
    if (screen && isLandscape(orientation) != isLandscape(_orientation)) {
        const geom::Size s = screen->bounds().size;
        screen->setSize({s.height, s.width});
    }
    // Stored before the windows and controllers are told, so that code they run reads the new
    // orientation.
    _orientation = orientation;
    for (Window* w : windowsOnScreen(screen)) {
        if (screen) w->setFrame(screen->bounds());
        // The controllers whose views fill the window: its root controller, and those whose views were added
        // to it directly.
        std::vector<ViewController*> controllers;
        if (ViewController* root = w->rootViewController()) controllers.push_back(root);
        for (auto& sub : w->subviews()) {
            ViewController* c = sub->viewController();
            // The root controller's view may itself be a direct subview; without this check its
            // rotation would run twice.
            if (c && std::find(controllers.begin(), controllers.end(), c) == controllers.end())
                controllers.push_back(c);
        }
        for (ViewController* c : controllers) {
            // The view takes its new frame first, so the controller's rotation code starts from
            // the turned size.
            c->view()->setFrame(w->bounds());
            c->rotateToInterfaceOrientation(orientation, duration);
        }
    }
    _keyboard.screenDidRotate(keyboardBefore, duration);
}

geom::Rect Application::statusBarFrame() const {
    const Screen* s = mainScreen();
    if (!s || s->isStatusBarHidden()) return geom::Rect::zero();
    return {0, 0, s->bounds().width(), Screen::kStatusBarHeight};
}

// The end of every turn.

void Application::scheduleEndOfTurn() {
    // Each pass puts in the request for the next turn after it has finished, which keeps the chain
    // going until the destructor cancels it.
    _loop.performAtEndOfTurn(this, [this] {
        displayPass();
        scheduleEndOfTurn();
    });
}

void Application::displayPass() {
    // Layout and drawing may add or remove windows. The copy keeps the iteration valid and each
    // window alive until the pass is over.
    const auto windows = _windows;
    for (auto& w : windows) {
        w->layoutIfNeeded();
        w->layer().displayTreeIfNeeded();
    }
    Layer::tickAnimations(now());
    // Asked after the tick, so that animations which ended in it no longer count. The presenter
    // comes last and sees the finished state.
    updateFrameTimer();
    if (_presenter) _presenter();
}

void Application::updateFrameTimer() {
    // The timer starts with the first pass that finds animations pending and stops with the first
    // that finds none, so an idle application is not woken sixty times a second.
    const bool animating = Layer::hasPendingAnimations();
    if (animating && !_frameTimer) {
        // The timer's only work is to make turns happen; the display pass at their end steps the animations.
        _frameTimer = _loop.scheduleTimer(kFrameInterval, true, [](base::Timer&) {});
    } else if (!animating && _frameTimer) {
        _frameTimer->invalidate();
        _frameTimer.reset();
    }
}

}  // namespace ui
