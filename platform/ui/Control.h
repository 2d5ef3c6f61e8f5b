#pragma once

#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// The events a control reports to its targets; they combine as bits.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x00000FFFu,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

// The visual states of a control; they combine as bits (a selected button that is being pressed is
// highlighted and selected).
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};

// A view that tracks one finger and reports what it does as control events to target/action pairs.
// A finger counts as inside while it is within the bounds grown by kTouchSlop on every side, which forgives
// the imprecision of fingers the way users expect.
class Control : public View {
public:
    using View::View;
    std::string className() const override { return "Control"; }

    static constexpr float kTouchSlop = 20.0f;

    using Action = std::function<void(Control& sender, const Event* event)>;
    void addTarget(const void* target, Action action, unsigned events);
    // Removes the target's actions for the given events (all of them with ControlEventAllEvents).
    void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
    // Calls every action registered for any of the events, in the order they were added.
    void sendActionsForControlEvents(unsigned events, const Event* event = nullptr);
    unsigned allControlEvents() const;

    bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return _highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return _selected; }
    virtual void setSelected(bool selected);
    unsigned state() const;
    bool isTracking() const { return _tracking; }
    bool isTouchInside() const { return _touchInside; }

    View* hitTest(geom::Point p, const Event* event) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;

protected:
    // Tracking hooks for subclasses (a slider follows the finger); answering false from begin or continue stops
    // the tracking.
    virtual bool beginTrackingWithTouch(const Touch&, const Event&) { return true; }
    virtual bool continueTrackingWithTouch(const Touch&, const Event&) { return true; }
    virtual void endTrackingWithTouch(const Touch*, const Event&) {}
    virtual void cancelTrackingWithEvent(const Event*) {}
    // Called when the state bits change, so that subclasses can show the new state.
    virtual void stateDidChange() {}
    bool isInside(geom::Point p) const;

private:
    struct Target {
        const void* target;
        Action action;
        unsigned events;
    };
    std::vector<Target> _targets;
    bool _enabled = true;
    bool _highlighted = false;
    bool _selected = false;
    bool _tracking = false;
    bool _touchInside = false;
    long _trackedTouch = -1;
};

}  // namespace ui
