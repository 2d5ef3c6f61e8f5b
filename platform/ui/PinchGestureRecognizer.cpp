/*
 * Measures the distance between the first two fingers and reports it as a ratio to a starting
 * distance, times a base factor. The touch callbacks keep the last distance measured, and setting
 * the scale means storing a new base together with a new starting distance.
 */
#include "platform/ui/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"

namespace ui {

float PinchGestureRecognizer::spread() const {
    const auto& t = touches();
    // With a finger gone there is no distance to measure, so the last one stands in.
    if (t.size() < 2) return _lastSpread;
    const geom::Point a = t[0]->windowLocation(), b = t[1]->windowLocation();
    return std::hypot(a.x - b.x, a.y - b.y);
}

float PinchGestureRecognizer::scale() const {
    // No starting distance yet, or two fingers on one point: the base is returned instead of
    // dividing by zero.
    if (_startSpread <= 0.0f) return _scaleBase;
    // With base 1, a start of 100 and a spread of 150, the scale is 1.5.
    return _scaleBase * spread() / _startSpread;
}

void PinchGestureRecognizer::setScale(float scale) {
    _scaleBase = scale;
    _startSpread = spread();
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    _scaleBase = 1.0f;
    _startSpread = 0.0f;
    _lastSpread = 0.0f;
}

void PinchGestureRecognizer::touchesBegan(const TouchList&, const Event&) {
    if (touches().size() < 2) return;
    // A second finger (also one that comes back after the pinch went on with one) measures from here on,
    // keeping the scale reached so far.
    const float s = scale();
    _lastSpread = spread();
    _scaleBase = state() == GestureRecognizerState::Possible ? 1.0f : s;
    _startSpread = _lastSpread;
}

void PinchGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
    if (touches().size() >= 2) _lastSpread = spread();
    if (state() == GestureRecognizerState::Possible) {
        // Works in both directions: from 100, both 108 and 92 begin the pinch.
        if (touches().size() >= 2 && std::fabs(_lastSpread - _startSpread) >= kHysteresis) {
            setState(GestureRecognizerState::Began);
        }
    } else if (isActive()) {
        setState(GestureRecognizerState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    const std::size_t n = touches().size();
    if (isActive()) {
        if (n == 0) {
            setState(GestureRecognizerState::Ended);
        } else {
            // Going on with fewer fingers: the scale stays where it was.
            _scaleBase = scale();
            // Must come after the base is taken, since scale() still divides by the old start.
            _startSpread = _lastSpread;
            setState(GestureRecognizerState::Changed);
        }
    } else if (state() == GestureRecognizerState::Possible && n == 0) {
        setState(GestureRecognizerState::Failed);
    }
}

}  // namespace ui
