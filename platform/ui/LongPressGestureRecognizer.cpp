/*
 * Turns touch events and the passing of time into a long press. touchesBegan notes where each
 * finger lands and sets _deadline once the required number is down; timeDidPass, given the current
 * time, begins the press if that count still holds. Moving too far, an extra finger or an early
 * lift fails it while it is still possible, and reset clears the deadline and the landing points
 * for the next attempt.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"

namespace ui {

std::optional<double> LongPressGestureRecognizer::deadline() const {
    // Failing does not itself clear _deadline, so the state decides whether it still counts.
    return state() == GestureRecognizerState::Possible ? _deadline : std::nullopt;
}

void LongPressGestureRecognizer::timeDidPass(double now) {
    if (!_deadline || now < *_deadline || state() != GestureRecognizerState::Possible) return;
    _deadline.reset();
    if (touches().size() == static_cast<std::size_t>(_touchesRequired)) setState(GestureRecognizerState::Began);
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    _deadline.reset();
    _starts.clear();
}

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    for (auto& t : touches) _starts.emplace_back(t.get(), t->windowLocation());
    if (state() != GestureRecognizerState::Possible) return;
    const std::size_t n = this->touches().size();
    if (n > static_cast<std::size_t>(_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
    } else if (n == static_cast<std::size_t>(_touchesRequired)) {
        _deadline = event.timestamp() + _minimumDuration;
        // With no time to wait, the deadline is already met.
        if (_minimumDuration <= 0.0) timeDidPass(event.timestamp());
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    if (state() == GestureRecognizerState::Possible) {
        for (auto& t : touches) {
            for (auto& [touch, start] : _starts) {
                const geom::Point p = t->windowLocation();
                // Measured from the landing point, and exactly the limit still passes: with 10
                // allowed, a move of (6, 8) is kept.
                if (touch == t.get() && std::hypot(p.x - start.x, p.y - start.y) > _allowableMovement) {
                    setState(GestureRecognizerState::Failed);
                    return;
                }
            }
        }
    } else if (isActive()) {
        setState(GestureRecognizerState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    if (isActive()) {
        // The press ends with the first finger that lifts.
        setState(GestureRecognizerState::Ended);
    } else if (state() == GestureRecognizerState::Possible) {
        setState(GestureRecognizerState::Failed);
    }
}

}  // namespace ui
