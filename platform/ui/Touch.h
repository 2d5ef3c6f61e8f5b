#pragma once

#include <memory>
#include <vector>

#include "platform/geometry/Point.h"

namespace ui {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen from the moment it lands to the moment it lifts. The same object is handed on
// with every event of that finger, so it can be told apart from the others by identity.
class Touch {
public:
    Touch(long identifier, geom::Point windowLocation, double timestamp);

    long identifier() const { return _identifier; }
    TouchPhase phase() const { return _phase; }
    double timestamp() const { return _timestamp; }
    // How many quick taps in one place this touch ends: 1 for a single tap, 2 for the second of a double tap.
    int tapCount() const { return _tapCount; }
    // The view the touch landed on, found by hit testing when it began; null once that view is gone.
    View* view() const;
    Window* window() const { return _window; }

    geom::Point locationInView(const View* view) const;
    geom::Point previousLocationInView(const View* view) const;
    geom::Point windowLocation() const { return _location; }

    // The recognisers that take part in this touch's sequence.
    const std::vector<std::weak_ptr<GestureRecognizer>>& gestureRecognizers() const { return _recognizers; }

private:
    friend class Window;
    friend class GestureArena;

    long _identifier;
    TouchPhase _phase = TouchPhase::Began;
    double _timestamp;
    int _tapCount = 1;
    std::weak_ptr<View> _view;
    Window* _window = nullptr;
    geom::Point _location;
    geom::Point _previous;
    std::vector<std::weak_ptr<GestureRecognizer>> _recognizers;
    // Whether the view still receives this touch: a recogniser that cancels touches in its view ends that.
    bool _deliverToView = true;
};

}  // namespace ui
