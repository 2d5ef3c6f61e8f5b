/*
 * Tracks the centroid of the fingers and adds up its movement in window coordinates, converting to
 * a view's coordinates only when asked. Moves and lifts go through follow(), the one place where
 * movement is added, and the touch callbacks decide the state around it. The last centroid, finger
 * count and time form the baseline for the next step.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// A vector in window coordinates expressed in a view's coordinates (and back), ignoring where the view is.
geom::Point vectorToView(geom::Point v, const View* view, const Window* window) {
    if (!view) return v;
    // Converting the zero point as well and subtracting it cancels the view's position, leaving
    // only its scale or rotation.
    const geom::Point a = view->convertPointFromView({0.0f, 0.0f}, window);
    const geom::Point b = view->convertPointFromView(v, window);
    return b - a;
}

geom::Point vectorFromView(geom::Point v, const View* view, const Window* window) {
    if (!view) return v;
    const geom::Point a = view->convertPointToView({0.0f, 0.0f}, window);
    const geom::Point b = view->convertPointToView(v, window);
    return b - a;
}

}  // namespace

geom::Point PanGestureRecognizer::translationInView(const View* v) const {
    return vectorToView(_translation, v, v ? v->window() : nullptr);
}

void PanGestureRecognizer::setTranslation(geom::Point translation, const View* v) {
    _translation = vectorFromView(translation, v, v ? v->window() : nullptr);
    // Restarting from the present centroid keeps movement before this call out of the value just
    // set.
    _lastCentroid = centroid();
    _lastCount = touches().size();
}

geom::Point PanGestureRecognizer::velocityInView(const View* v) const {
    return vectorToView(_velocity, v, v ? v->window() : nullptr);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    _translation = {};
    _velocity = {};
    _lastCount = 0;
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    // Too many fingers fail the gesture only before it begins; later ones are dropped one by one
    // below.
    if (state() == GestureRecognizerState::Possible && this->touches().size() > _maximum) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    if (isActive()) {
        for (auto& t : touches) {
            if (this->touches().size() > _maximum) ignoreTouch(*t);
        }
    }
    _lastCentroid = centroid();
    _lastCount = this->touches().size();
    _lastTime = event.timestamp();
}

void PanGestureRecognizer::follow(const Event& event) {
    const geom::Point c = centroid();
    const std::size_t n = touches().size();
    if (n == _lastCount) {
        const geom::Point d = c - _lastCentroid;
        _translation = _translation + d;
        const double dt = event.timestamp() - _lastTime;
        // Events with the same timestamp keep the former velocity, avoiding a division by zero.
        if (dt > 0.0) _velocity = {static_cast<float>(d.x / dt), static_cast<float>(d.y / dt)};
    }
    // A finger that lands or lifts moves the centroid without any drag; that jump is not a translation.
    _lastCentroid = c;
    _lastCount = n;
    _lastTime = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    follow(event);
    const std::size_t n = touches().size();
    if (state() == GestureRecognizerState::Possible) {
        if (n < _minimum) {
            // Dragging with too few fingers must not count towards the threshold once the others
            // land.
            _translation = {};
            return;
        }
        // A drag of (6, 8) has length 10 and just begins the pan.
        if (std::hypot(_translation.x, _translation.y) >= kHysteresis) setState(GestureRecognizerState::Began);
    } else if (isActive()) {
        setState(GestureRecognizerState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList&, const Event& event) {
    const std::size_t n = touches().size();
    if (isActive()) {
        if (n == 0 || n < _minimum)
            setState(GestureRecognizerState::Ended);
        else
            follow(event);
    } else if (state() == GestureRecognizerState::Possible && n == 0) {
        setState(GestureRecognizerState::Failed);
    } else {
        // Renews the baseline for the fingers still down; a changed count makes follow() skip the
        // translation.
        follow(event);
    }
}

}  // namespace ui
