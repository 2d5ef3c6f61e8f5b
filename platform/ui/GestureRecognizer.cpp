/*
 * Turns the touches fed in by the window into calls of the subclass's touch hooks, and the states
 * those hooks ask for into action calls. handleTouches() keeps the list of fingers and the last
 * centroid current even while the recogniser is disabled or finished, but calls the hooks only
 * when it is neither. The hooks answer through setState(), which consults the delegate and the
 * arena before a gesture may start and then runs the actions. A finished recogniser stays deaf to
 * touches until reset() makes it possible again.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/GestureArena.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

GestureRecognizer::GestureRecognizer(Action action) {
    // Stored under the null key, so removeTarget(nullptr) takes this action away again. An empty
    // function is left out because calling one would throw.
    if (action) _actions.emplace_back(nullptr, std::move(action));
}

void GestureRecognizer::addTarget(const void* target, Action action) {
    if (action) _actions.emplace_back(target, std::move(action));
}

void GestureRecognizer::removeTarget(const void* target) {
    _actions.erase(std::remove_if(_actions.begin(), _actions.end(), [&](auto& a) { return a.first == target; }),
                   _actions.end());
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!enabled) {
        // The state is written directly, and the actions run before reset(), so that handlers
        // still read the cancelled state. After that the recogniser is possible again, ready for
        // being enabled later.
        if (isActive()) {
            _state = GestureRecognizerState::Cancelled;
            sendActions();
        }
        reset();
    }
}

geom::Point GestureRecognizer::centroid() const {
    // Avoids a division by zero once the last finger is up, and keeps the gesture's place readable
    // from its final action. With fingers at (10, 20) and (30, 40) the code below gives (20, 30).
    if (_touches.empty()) return _lastCentroid;
    float x = 0.0f, y = 0.0f;
    for (auto& t : _touches) {
        x += t->windowLocation().x;
        y += t->windowLocation().y;
    }
    const auto n = static_cast<float>(_touches.size());
    return {x / n, y / n};
}

geom::Point GestureRecognizer::locationInView(const View* view) const {
    const geom::Point c = centroid();
    Window* window = _touches.empty() ? nullptr : _touches.front()->window();
    if (!view) return c;
    return view->convertPointFromView(c, window);
}

geom::Point GestureRecognizer::locationOfTouch(std::size_t index, const View* view) const {
    // An index past the fingers still down gets the centroid instead of a touch, which also covers
    // the time after the last lift.
    if (index >= _touches.size()) return locationInView(view);
    return _touches[index]->locationInView(view);
}

void GestureRecognizer::handleTouches(const TouchList& touches, const Event& event) {
    if (touches.empty()) return;
    // Touches are grouped by phase by the window; the first one's phase stands for all.
    const TouchPhase phase = touches.front()->phase();
    // Fingers are recorded before the check for listening, so a disabled or finished recogniser
    // still knows which are down. The search keeps a touch from entering twice and weighing double
    // in the centroid.
    if (phase == TouchPhase::Began) {
        for (auto& t : touches) {
            if (std::find(_touches.begin(), _touches.end(), t) == _touches.end()) _touches.push_back(t);
        }
    }
    bool listening = _enabled && !isFinished();
    if (listening) {
        switch (phase) {
            case TouchPhase::Began:
                touchesBegan(touches, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                touchesMoved(touches, event);
                break;
            // Lifted and cancelled touches are dealt with below, since they must leave the list
            // before the hook runs.
            case TouchPhase::Ended:
                break;
            case TouchPhase::Cancelled:
                break;
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // A finger that lifts somewhere else than it last was has moved on the way up.
        bool moved = false;
        for (auto& t : touches) moved = moved || t->windowLocation() != t->previousLocationInView(nullptr);
        if (listening && moved && phase == TouchPhase::Ended) touchesMoved(touches, event);
        // Taken while the lifting touches still count, so a single finger that lifts at (50, 60)
        // leaves (50, 60) behind. If other fingers stay down, the value is replaced by their
        // centroid at the end.
        _lastCentroid = centroid();
        // The lifted touches leave before the subclass hears of them, so that numberOfTouches() counts the
        // fingers still down.
        for (auto& t : touches) {
            _touches.erase(std::remove(_touches.begin(), _touches.end(), t), _touches.end());
        }
        // Checked again because touchesMoved() above may have finished the gesture, or one of its
        // actions may have disabled the recogniser.
        listening = listening && _enabled && !isFinished();
        if (listening) {
            _lifting = touches;
            if (phase == TouchPhase::Ended)
                touchesEnded(touches, event);
            else
                touchesCancelled(touches, event);
            _lifting.clear();
        }
        if (!_touches.empty()) _lastCentroid = centroid();
    } else {
        _lastCentroid = centroid();
    }
}

void GestureRecognizer::handleTouchesCancelled(const TouchList& touches, const Event& event) {
    for (auto& t : touches) {
        _touches.erase(std::remove(_touches.begin(), _touches.end(), t), _touches.end());
    }
    // As with a lift, the touches have already left the list, so the hook counts just the fingers
    // that remain.
    if (_enabled && !isFinished()) touchesCancelled(touches, event);
}

void GestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    // An active gesture ends with its actions called; one that had not begun fails silently.
    // Subclasses that can go on with the remaining fingers have to override this.
    if (isActive())
        setState(GestureRecognizerState::Cancelled);
    else if (_state == GestureRecognizerState::Possible)
        setState(GestureRecognizerState::Failed);
}

void GestureRecognizer::ignoreTouch(const Touch& touch) {
    _touches.erase(std::remove_if(_touches.begin(), _touches.end(), [&](auto& t) { return t.get() == &touch; }),
                   _touches.end());
}

void GestureRecognizer::reset() { _state = GestureRecognizerState::Possible; }

bool GestureRecognizer::canRecognizeTogether(GestureRecognizer& a, GestureRecognizer& b) {
    // Each delegate is asked with its own recogniser as the first argument, and b's is asked only
    // if a's did not agree.
    if (a._delegate && a._delegate->gestureRecognizerShouldRecognizeSimultaneously(a, b)) return true;
    return b._delegate && b._delegate->gestureRecognizerShouldRecognizeSimultaneously(b, a);
}

void GestureRecognizer::setState(GestureRecognizerState state) {
    // Changed may repeat, so that a pan reports each move; repeating another state does nothing.
    if (state == _state && state != GestureRecognizerState::Changed) return;
    // Only a start needs permission: a tap going from possible to ended is asked about, a pan
    // going from changed to ended is not. The arena is consulted after the delegate has agreed.
    const bool leavingPossible = _state == GestureRecognizerState::Possible &&
                                 (state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended);
    if (leavingPossible) {
        const bool allowed =
            (!_delegate || _delegate->gestureRecognizerShouldBegin(*this)) && (!_arena || _arena->mayBegin(*this));
        if (!allowed) {
            _state = GestureRecognizerState::Failed;
            return;
        }
    }
    // The state is stored before the arena and the actions look at it. The arena is told first, so
    // that the losing recognisers are dealt with before a handler runs. Failing calls no action.
    _state = state;
    if (state == GestureRecognizerState::Failed) return;
    if (leavingPossible && _arena) _arena->didBegin(*this);
    sendActions();
}

void GestureRecognizer::sendActions() {
    // A copy, because an action may add or remove targets.
    const auto actions = _actions;
    for (auto& [target, action] : actions) action(*this);
}

}  // namespace ui
