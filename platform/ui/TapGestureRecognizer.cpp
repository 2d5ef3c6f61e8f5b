/*
 * Turns finger events into a count of taps and ends or fails the gesture. Landing fingers are
 * stored with their start points, moves are measured against those, and a tap counts once the last
 * finger is up. One deadline serves two waits in turn, the press and then the gap before the next
 * tap, and it takes effect through timeDidPass.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"

namespace ui {

namespace {

float distance(geom::Point a, geom::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

std::optional<double> TapGestureRecognizer::deadline() const {
    return state() == GestureRecognizerState::Possible ? _deadline : std::nullopt;
}

void TapGestureRecognizer::timeDidPass(double now) {
    if (_deadline && now >= *_deadline && state() == GestureRecognizerState::Possible) {
        _deadline.reset();
        setState(GestureRecognizerState::Failed);
    }
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    _taps = 0;
    _touchesInTap = 0;
    _deadline.reset();
    // _tapBegan and _firstLocation may stay stale: with no starts and no taps, the next touch
    // overwrites both.
    _starts.clear();
}

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event) {
    if (_starts.empty()) {
        _tapBegan = event.timestamp();
        _touchesInTap = 0;
    }
    for (auto& t : touches) {
        if (_taps == 0 && _starts.empty()) _firstLocation = t->windowLocation();
        if (distance(t->windowLocation(), _firstLocation) > kTapSpread) {
            setState(GestureRecognizerState::Failed);
            return;
        }
        _starts.emplace_back(t.get(), t->windowLocation());
    }
    // Fingers may land or lift one by one, so the highest number down at once is kept for the
    // check in touchesEnded.
    _touchesInTap = std::max(_touchesInTap, this->touches().size());
    if (_touchesInTap > static_cast<std::size_t>(_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    // Waiting for this tap to lift now: the press may last at most so long.
    _deadline = _tapBegan + kMaximumPressDuration;
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    for (auto& t : touches) {
        for (auto& [touch, start] : _starts) {
            if (touch == t.get() && distance(t->windowLocation(), start) > kAllowableMovement) {
                setState(GestureRecognizerState::Failed);
                return;
            }
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    // The lift point is checked like a move, since a finger may have shifted in its last event.
    touchesMoved(touches, event);
    if (state() != GestureRecognizerState::Possible || !this->touches().empty()) return;
    _starts.clear();
    if (_touchesInTap != static_cast<std::size_t>(_touchesRequired)) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    ++_taps;
    if (_taps >= _tapsRequired) {
        _deadline.reset();
        setState(GestureRecognizerState::Ended);
    } else {
        // A lift at 10.0 gives 10.35; a touch landing earlier replaces this with its own press
        // deadline.
        _deadline = event.timestamp() + kMaximumTapInterval;
    }
}

}  // namespace ui
