/*
 * Tracks fingers from landing to lift and routes each report to gesture recognisers and views. A
 * landing fixes the touch's view, tap count and recognisers; later reports only update that touch,
 * so a finger that slides off its view still reports to it. handleTouches() sorts the reports by
 * phase, deliver() sends each group out, and only then are finished touches dropped and the arena
 * settled. The key window is one reference shared by all windows.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

// The reference is weak, so being key does not keep a window alive; once the window is gone,
// keyWindow() returns null.
std::weak_ptr<Window>& keyWindowRef() {
    static std::weak_ptr<Window> key;
    return key;
}

}  // namespace

Window::Window(const geom::Rect& frame) : View(frame) { setHidden(true); }

Window::~Window() {
    // Others may still hold these touches, so their bare pointer to the window is cleared.
    for (auto& [id, touch] : _touches) touch->_window = nullptr;
}

void Window::makeKeyAndVisible() {
    setHidden(false);
    // shared_from_this() needs a window already owned by a shared_ptr, as create() makes it;
    // handleTouches() has the same need.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    keyWindowRef() = self;
    if (Application* app = Application::shared()) app->addWindow(self);
}

bool Window::isKeyWindow() const { return keyWindowRef().lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return keyWindowRef().lock(); }

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    if (_rootViewController == controller) return;
    if (_rootViewController) _rootViewController->view()->removeFromSuperview();
    _rootViewController = controller;
    if (controller) {
        auto v = controller->view();
        v->setFrame(bounds());
        addSubview(v);
    }
}

void Window::timeDidPass(double now) {
    _arena.timeDidPass(now);
    _arena.settle();
}

void Window::handleTouches(const std::vector<TouchInput>& inputs, double timestamp) {
    // The arena gets the new time before any touch changes, so waits that ran out before this
    // event are handled first.
    _arena.timeDidPass(timestamp);

    TouchList began, moved, ended, cancelled;
    for (const TouchInput& in : inputs) {
        auto it = _touches.find(in.identifier);
        if (in.phase == TouchPhase::Began) {
            if (it != _touches.end()) continue;  // a finger cannot land twice
            auto touch = std::make_shared<Touch>(in.identifier, in.location, timestamp);
            touch->_window = this;
            // With no view under the finger the touch is still tracked, but it has no view and no
            // recognisers.
            View* hit = hitTest(in.location, nullptr);
            // A view that takes its touches exclusively keeps other fingers out while it has one, and gets
            // none while other fingers are down elsewhere.
            bool blocked = false;
            // With finger 1 on exclusive view A, a finger landing on B is blocked, and so is one
            // landing on A while finger 1 is on B. A second finger on A itself passes. A blocked
            // finger is never stored, so its later moves and lift are ignored as well.
            for (auto& [id, other] : _touches) {
                View* ov = other->view();
                if ((ov && ov->isExclusiveTouch() && ov != hit) || (hit && hit->isExclusiveTouch() && ov != hit)) {
                    blocked = true;
                }
            }
            if (blocked) continue;
            if (hit) touch->_view = std::static_pointer_cast<View>(hit->shared_from_this());
            // A view that does not take several fingers gets only the first of those on it; the others still
            // reach the recognisers, which count fingers for themselves (a pinch over such a view works).
            if (hit && !hit->isMultipleTouchEnabled()) {
                for (auto& [id, other] : _touches) {
                    if (other->view() == hit) touch->_deliverToView = false;
                }
            }
            const bool nearLast = std::hypot(in.location.x - _lastTapLocation.x, in.location.y - _lastTapLocation.y) <=
                                  TapGestureRecognizer::kTapSpread;
            // The time runs from the last lift to this landing. After a lift with count 1, a
            // landing close by and soon enough gets 2, and the next such one 3; too far or too
            // late starts again at 1.
            touch->_tapCount = (nearLast && timestamp - _lastTapTime <= TapGestureRecognizer::kMaximumTapInterval)
                                   ? _lastTapCount + 1
                                   : 1;
            // The recognisers of the view and of each view above it, nearest first.
            for (View* v = hit; v; v = v->superview()) {
                for (auto& g : v->gestureRecognizers()) {
                    if (!g->isEnabled()) continue;
                    if (g->delegate() && !g->delegate()->gestureRecognizerShouldReceiveTouch(*g, *touch)) continue;
                    touch->_recognizers.push_back(g);
                    _arena.enter(g);
                }
            }
            _touches[in.identifier] = touch;
            began.push_back(touch);
            continue;
        }
        if (it == _touches.end()) continue;
        Touch& t = *it->second;
        // The old location must be saved before the new one overwrites it, or the touch would show
        // no movement.
        t._previous = t._location;
        t._location = in.location;
        t._timestamp = timestamp;
        t._phase = in.phase;
        if (in.phase == TouchPhase::Moved || in.phase == TouchPhase::Stationary)
            moved.push_back(it->second);
        else if (in.phase == TouchPhase::Ended)
            ended.push_back(it->second);
        else
            cancelled.push_back(it->second);
    }
    // Fingers that did not report in this event stay where they were.
    TouchList all;
    // The event lists every finger still in the map, including those ending now, because they are
    // erased only after delivery.
    for (auto& [id, t] : _touches) {
        const bool reported = std::find(began.begin(), began.end(), t) != began.end() ||
                              std::find(moved.begin(), moved.end(), t) != moved.end() ||
                              std::find(ended.begin(), ended.end(), t) != ended.end() ||
                              std::find(cancelled.begin(), cancelled.end(), t) != cancelled.end();
        if (!reported) {
            t->_phase = TouchPhase::Stationary;
            t->_previous = t->_location;
        }
        all.push_back(t);
    }
    const Event event(timestamp, all);
    // The keep-alive copy: handlers may remove the views and recognisers that the touches refer to.
    auto keep = std::static_pointer_cast<Window>(shared_from_this());
    // Groups go out in this fixed order whatever the order of the inputs: a lift reported before
    // another finger's landing is delivered after it.
    deliver(began, event, TouchPhase::Began);
    deliver(moved, event, TouchPhase::Moved);
    deliver(ended, event, TouchPhase::Ended);
    deliver(cancelled, event, TouchPhase::Cancelled);

    // Cancelled touches are left out, so they neither extend nor restart a run of taps. If several
    // fingers lift together, the last in the list is the one remembered.
    for (auto& t : ended) {
        _lastTapLocation = t->_location;
        _lastTapTime = timestamp;
        _lastTapCount = t->_tapCount;
    }
    for (auto& t : ended) _touches.erase(t->identifier());
    for (auto& t : cancelled) _touches.erase(t->identifier());
    _arena.settle();
}

void Window::deliver(const TouchList& touches, const Event& event, TouchPhase phase) {
    if (touches.empty()) return;
    // Recognisers first, in the order they entered the arena.
    const auto members = _arena.members();
    for (auto& g : members) {
        TouchList mine;
        for (auto& t : touches) {
            for (auto& w : t->_recognizers) {
                if (w.lock() == g) {
                    mine.push_back(t);
                    break;
                }
            }
        }
        if (mine.empty()) continue;
        if (phase == TouchPhase::Cancelled)
            g->handleTouchesCancelled(mine, event);
        else
            g->handleTouches(mine, event);
    }
    // Then the views, each with its own touches that no recogniser has taken over.
    std::vector<std::pair<std::shared_ptr<View>, TouchList>> byView;
    // The flag is read after the recognisers have run, so a change made to it meanwhile counts for
    // this same event.
    for (auto& t : touches) {
        if (!t->_deliverToView) continue;
        auto v = t->_view.lock();
        if (!v) continue;
        // Touches on one view are gathered into a single call, and views are called in the order
        // their first touch appears. The strong pointer in the list keeps a view alive even if an
        // earlier handler removes it.
        auto it = std::find_if(byView.begin(), byView.end(), [&](auto& e) { return e.first == v; });
        if (it == byView.end())
            byView.push_back({v, {t}});
        else
            it->second.push_back(t);
    }
    for (auto& [v, list] : byView) {
        switch (phase) {
            case TouchPhase::Began:
                v->touchesBegan(list, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                v->touchesMoved(list, event);
                break;
            case TouchPhase::Ended:
                v->touchesEnded(list, event);
                break;
            case TouchPhase::Cancelled:
                v->touchesCancelled(list, event);
                break;
        }
    }
}

void Window::cancelAllTouches(double timestamp) {
    if (_touches.empty()) return;
    std::vector<TouchInput> inputs;
    // The reports are collected first because handleTouches() erases from the map. Going through
    // it lets recognisers and views both hear of the cancellation.
    for (auto& [id, t] : _touches) inputs.push_back({id, TouchPhase::Cancelled, t->_location});
    handleTouches(inputs, timestamp);
}

}  // namespace ui
