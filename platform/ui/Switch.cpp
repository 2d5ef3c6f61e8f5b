/*
 * Shows an on/off state as a painted track with a knob subview on top. State changes go through
 * setOn(), which repaints the track and moves the knob to knobRect(). A finger lifted inside flips
 * the state first and sends the event afterwards, so handlers already read the new value.
 */
#include "platform/ui/Switch.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace {

constexpr float kKnobInset = 2.0f;

gfx::Path capsule(const geom::Rect& r) {
    gfx::Path path;
    path.addRoundedRect(r, r.size.height / 2);
    return path;
}

}  // namespace

Switch::Switch(const geom::Rect& frame) : Control({frame.origin, kSize}) {
    setBackgroundColor(gfx::Color::clear());
    _knob = View::create(knobRect());
    _knob->setBackgroundColor(gfx::Color::white());
    // Half the knob's side, 11.5 of 23 points, makes it a circle.
    _knob->layer().setCornerRadius((kSize.height - 2 * kKnobInset) / 2);
    _knob->layer().setShadowOpacity(0.3f);
    _knob->layer().setShadowRadius(1.0f);
    _knob->layer().setShadowOffset({0, 1});
    // Touches on the knob fall to the switch, which does the tracking.
    _knob->setUserInteractionEnabled(false);
    addSubview(_knob);
}

void Switch::setFrame(const geom::Rect& frame) { Control::setFrame({frame.origin, kSize}); }

// The side is 27 - 2 * 2 = 23, so x is 2 when off and 79 - 2 - 23 = 54 when on.
geom::Rect Switch::knobRect() const {
    const float side = kSize.height - 2 * kKnobInset;
    return {_on ? kSize.width - kKnobInset - side : kKnobInset, kKnobInset, side, side};
}

void Switch::setOn(bool on, bool animated) {
    if (on == _on) return;
    // Must come before the knob moves, because knobRect() reads it.
    _on = on;
    setNeedsDisplay();
    if (!_knob) return;
    if (animated) {
        View::animateNamed("switchSlide", kSlideDuration, [this] { _knob->setFrame(knobRect()); });
    } else {
        _knob->setFrame(knobRect());
    }
}

void Switch::setOnTintColor(const gfx::Color& color) {
    _tint = color;
    setNeedsDisplay();
}

void Switch::drawRect(const geom::Rect&, gfx::Context& context) {
    // The one-point stroke is centred on its path, so half a point of inset keeps it inside the
    // bounds.
    const geom::Rect track = bounds().insetBy(0.5f, 0.5f);
    context.setFillColor(_on ? _tint : gfx::Color::grey(0.93f));
    context.fillPath(capsule(track));
    context.setStrokeColor(gfx::Color::grey(0.0f, 0.25f));
    context.setLineWidth(1.0f);
    context.strokePath(capsule(track));
}

void Switch::endTrackingWithTouch(const Touch*, const Event& event) {
    if (!isTouchInside()) return;
    setOn(!_on, true);
    sendActionsForControlEvents(ControlEventValueChanged, &event);
}

}  // namespace ui
