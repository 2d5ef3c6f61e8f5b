/*
 * Turns the touches of one finger into control events and calls the registered actions whose event
 * mask matches. A touch is adopted by its identifier when it lands, followed through moves, and
 * let go when it lifts or is cancelled; each of these steps updates the highlight before the
 * actions run. The enabled, highlighted and selected flags combine into the state bits, and a real
 * change of one calls stateDidChange().
 */
#include "platform/ui/Control.h"

#include <algorithm>

#include "platform/ui/Event.h"
#include "platform/ui/Touch.h"

namespace ui {

void Control::addTarget(const void* target, Action action, unsigned events) {
    if (action && events) _targets.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
    for (auto& t : _targets) {
        // Only the given bits go: an entry for touch down and touch up inside (1 + 64 = 65) that
        // loses touch down stays with 64. Entries left at 0 are erased below.
        if (t.target == target) t.events &= ~events;
    }
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(), [](auto& t) { return t.events == 0; }),
                   _targets.end());
}

void Control::sendActionsForControlEvents(unsigned events, const Event* event) {
    // The control may be released by an action (a button that closes its own screen).
    auto keep = shared_from_this();
    // Actions may add or remove targets, which would invalidate an iterator into _targets. With
    // the copy, an action removed during the loop still runs this time, and one added waits for
    // the next send.
    const auto targets = _targets;
    for (auto& t : targets) {
        if (t.events & events) t.action(*this, event);
    }
}

unsigned Control::allControlEvents() const {
    unsigned all = 0;
    for (auto& t : _targets) all |= t.events;
    return all;
}

void Control::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (_selected == selected) return;
    _selected = selected;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlStateNormal;
    if (_highlighted) s |= ControlStateHighlighted;
    if (!_enabled) s |= ControlStateDisabled;
    if (_selected) s |= ControlStateSelected;
    return s;
}

View* Control::hitTest(geom::Point p, const Event* event) {
    // A disabled control still hides what lies under it, but takes no touches itself.
    View* hit = View::hitTest(p, event);
    if (hit == this && !_enabled) return nullptr;
    return hit;
}

// Negative insets grow the bounds: a control 100 wide takes x = 115 as inside and x = 125 as
// outside.
bool Control::isInside(geom::Point p) const { return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p); }

void Control::touchesBegan(const TouchList& touches, const Event& event) {
    if (_tracking || !_enabled || touches.empty()) return;
    const Touch& t = *touches.front();
    _trackedTouch = t.identifier();
    _touchInside = true;
    // A false answer ends only the tracking hooks. Moves and the lift are matched by identifier,
    // so the highlight and the events go on.
    _tracking = beginTrackingWithTouch(t, event);
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    if (t.tapCount() > 1) events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events, &event);
}

void Control::touchesMoved(const TouchList& touches, const Event& event) {
    for (auto& t : touches) {
        if (t->identifier() != _trackedTouch) continue;
        const bool wasInside = _touchInside;
        _touchInside = isInside(t->locationInView(this));
        setHighlighted(_touchInside);
        if (_tracking) _tracking = continueTrackingWithTouch(*t, event);
        unsigned events = _touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
        // Enter and exit come on top of the drag event: the move that crosses outward sends drag
        // outside and drag exit in one call.
        if (_touchInside && !wasInside) events |= ControlEventTouchDragEnter;
        if (!_touchInside && wasInside) events |= ControlEventTouchDragExit;
        sendActionsForControlEvents(events, &event);
    }
}

void Control::touchesEnded(const TouchList& touches, const Event& event) {
    for (auto& t : touches) {
        if (t->identifier() != _trackedTouch) continue;
        _touchInside = isInside(t->locationInView(this));
        if (_tracking) endTrackingWithTouch(t.get(), event);
        // Tracking and highlight are cleared before the actions run, so these see a released
        // control, while isTouchInside() still tells where the finger lifted.
        _tracking = false;
        _trackedTouch = -1;
        setHighlighted(false);
        sendActionsForControlEvents(_touchInside ? ControlEventTouchUpInside : ControlEventTouchUpOutside, &event);
        _touchInside = false;
    }
}

void Control::touchesCancelled(const TouchList& touches, const Event& event) {
    for (auto& t : touches) {
        if (t->identifier() != _trackedTouch) continue;
        if (_tracking) cancelTrackingWithEvent(&event);
        _tracking = false;
        _trackedTouch = -1;
        _touchInside = false;
        setHighlighted(false);
        sendActionsForControlEvents(ControlEventTouchCancel, &event);
    }
}

}  // namespace ui
