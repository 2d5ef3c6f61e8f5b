/*
 * Judges a stroke by how far the centroid of the fingers has moved since they landed. Each landing
 * sets the start point and time, and each move is measured against them while the state is
 * Possible. The first move that fits an allowed direction ends the gesture at once, with the
 * fingers still down. Too many fingers, too much time or lifting them all fails it.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"

namespace ui {

// Gives a time only while a landed stroke is undecided. timeDidPass() can then fail a finger that
// rests still and sends no moves.
std::optional<double> SwipeGestureRecognizer::deadline() const {
    if (!_started || state() != GestureRecognizerState::Possible) return std::nullopt;
    return _startTime + kMaximumDuration;
}

void SwipeGestureRecognizer::timeDidPass(double now) {
    if (_started && now >= _startTime + kMaximumDuration && state() == GestureRecognizerState::Possible) {
        setState(GestureRecognizerState::Failed);
    }
}

void SwipeGestureRecognizer::reset() {
    GestureRecognizer::reset();
    _started = false;
}

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    if (touches().size() > static_cast<std::size_t>(_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    // With several fingers, each landing restarts the clock and the centroid.
    _started = true;
    _startTime = event.timestamp();
    _start = centroid();
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    if (state() != GestureRecognizerState::Possible) return;
    if (event.timestamp() - _startTime > kMaximumDuration) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    if (touches().size() != static_cast<std::size_t>(_touchesRequired)) return;
    const geom::Point d = centroid() - _start;
    struct Way {
        unsigned bit;
        float along, across;
    };
    // Screen y grows downwards, so up is -d.y. A move of (60, 20) passes as right, since 20 <= 30;
    // (60, 40) does not, and stays Possible.
    const Way ways[] = {{SwipeDirectionRight, d.x, d.y},
                        {SwipeDirectionLeft, -d.x, d.y},
                        {SwipeDirectionUp, -d.y, d.x},
                        {SwipeDirectionDown, d.y, d.x}};
    for (const Way& w : ways) {
        if ((_direction & w.bit) && w.along >= kMinimumTravel && std::fabs(w.across) <= w.along * kMaximumDrift) {
            setState(GestureRecognizerState::Ended);
            return;
        }
    }
}

void SwipeGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    if (state() == GestureRecognizerState::Possible && this->touches().empty()) {
        setState(GestureRecognizerState::Failed);
    }
    (void)touches;
    (void)event;
}

}  // namespace ui
