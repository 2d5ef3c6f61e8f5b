#pragma once

#include <memory>
#include <vector>

namespace ui {

class GestureRecognizer;
class Touch;
class View;

using TouchList = std::vector<std::shared_ptr<Touch>>;

// One touch event: the fingers that are down or just lifted at one moment, with the time of that moment.
class Event {
public:
    Event(double timestamp, TouchList touches) : _timestamp(timestamp), _touches(std::move(touches)) {}

    double timestamp() const { return _timestamp; }
    const TouchList& allTouches() const { return _touches; }
    // The touches that landed on the view.
    TouchList touchesForView(const View* view) const;
    // The touches that the recogniser takes part in.
    TouchList touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

private:
    double _timestamp;
    TouchList _touches;
};

}  // namespace ui
