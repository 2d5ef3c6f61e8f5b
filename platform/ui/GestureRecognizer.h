#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/geometry/Point.h"
#include "platform/ui/Event.h"

namespace ui {

class GestureArena;
class GestureRecognizerDelegate;
class Touch;
class View;

// The states of a recogniser. The numbers are the ones handlers compare against ("cancelled (state 4)").
// A discrete recogniser (tap, swipe) goes from possible straight to ended, which is also "recognised".
enum class GestureRecognizerState { Possible = 0, Began = 1, Changed = 2, Ended = 3, Cancelled = 4, Failed = 5 };
constexpr GestureRecognizerState GestureRecognizerStateRecognized = GestureRecognizerState::Ended;

// The base of the recognisers: turns the touches of a view (and of its subviews) into a gesture with states
// and calls its actions on every change of state that users see (began, changed, ended, cancelled). Touches
// come with their own times, and recognisers that wait (a long press, the gap between two taps) say when they
// next want to look at the clock through deadline(); the window calls timeDidPass() then.
class GestureRecognizer : public base::Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);

    // Several targets may listen; a target is only a key for removing its action again.
    void addTarget(const void* target, Action action);
    void removeTarget(const void* target);

    GestureRecognizerState state() const { return _state; }
    View* view() const { return _view; }
    GestureRecognizerDelegate* delegate() const { return _delegate; }
    void setDelegate(GestureRecognizerDelegate* delegate) { _delegate = delegate; }
    bool isEnabled() const { return _enabled; }
    // Disabling an active recogniser cancels it.
    void setEnabled(bool enabled);
    // When set (the default), touches that the recogniser takes over are cancelled in their views once it
    // recognises.
    bool cancelsTouchesInView() const { return _cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { _cancelsTouchesInView = cancels; }

    // Where the gesture is: the centroid of its touches, in the given view (null: the window). After the last
    // touch lifted, the last place they were.
    geom::Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return _touches.size(); }
    geom::Point locationOfTouch(std::size_t index, const View* view) const;

    // Fed by the window with the touches that this recogniser takes part in.
    void handleTouches(const TouchList& touches, const Event& event);
    void handleTouchesCancelled(const TouchList& touches, const Event& event);
    virtual std::optional<double> deadline() const { return std::nullopt; }
    virtual void timeDidPass(double) {}
    // Back to the possible state, forgetting the gesture so far.
    virtual void reset();

    // Whether the two may recognise together: either delegate allows it.
    static bool canRecognizeTogether(GestureRecognizer& a, GestureRecognizer& b);

protected:
    friend class GestureArena;
    friend class View;

    virtual void touchesBegan(const TouchList& touches, const Event& event) = 0;
    virtual void touchesMoved(const TouchList& touches, const Event& event) = 0;
    virtual void touchesEnded(const TouchList& touches, const Event& event) = 0;
    virtual void touchesCancelled(const TouchList& touches, const Event& event);

    // Moves to a new state. Leaving the possible state asks the delegate and the other active recognisers
    // first and may end in the failed state instead.
    void setState(GestureRecognizerState state);
    const TouchList& touches() const { return _touches; }
    // Stops following a touch (a pan that has all the fingers it takes).
    void ignoreTouch(const Touch& touch);
    // The centroid in window coordinates.
    geom::Point centroid() const;
    bool isActive() const {
        return _state == GestureRecognizerState::Began || _state == GestureRecognizerState::Changed;
    }
    bool isFinished() const {
        return _state == GestureRecognizerState::Ended || _state == GestureRecognizerState::Cancelled ||
               _state == GestureRecognizerState::Failed;
    }
    void setView(View* view) { _view = view; }
    void sendActions();

private:
    std::vector<std::pair<const void*, Action>> _actions;
    GestureRecognizerState _state = GestureRecognizerState::Possible;
    View* _view = nullptr;
    GestureRecognizerDelegate* _delegate = nullptr;
    GestureArena* _arena = nullptr;
    bool _enabled = true;
    bool _cancelsTouchesInView = true;
    TouchList _touches;
    // The touches lifting in the event being handled; a recogniser that recognises as they lift takes them
    // over as well.
    TouchList _lifting;
    geom::Point _lastCentroid;
};

}  // namespace ui
