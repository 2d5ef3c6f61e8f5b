/*
 * Maps a value to a thumb position and a finger's position back to a value, and draws the thumb
 * between two track parts. thumbRectForBounds() and valueForX() are inverses built on the same
 * track and thumb sizes, so they must change together. setValue() stores the value at once, while
 * shownValue() supplies the gliding one for drawing. Actions are sent from the tracking methods
 * only, not from setValue().
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace {

constexpr float kTrackHeight = 9.0f;
constexpr float kDefaultThumb = 23.0f;

}  // namespace

// The track and thumb are laid out from the bounds, so a new size needs a new drawing.
Slider::Slider(const geom::Rect& frame) : Control(frame) { setContentMode(ContentMode::Redraw); }

void Slider::setValue(float value, bool animated) {
    const float v = std::clamp(value, _min, std::max(_min, _max));
    // An unchanged value returns before any redraw and leaves a running glide alone.
    if (v == _value) return;
    // The value changes at once; only the thumb on screen glides there.
    _glideFrom = animated ? shownValue() : v;
    // Start time and value are replaced only after shownValue() has read the old ones, so a glide
    // begun in the middle of another continues from where the thumb appears.
    _glideStart = Layer::currentTime();
    _value = v;
    setNeedsDisplay();
    if (_glideTimer) _glideTimer->invalidate();
    _glideTimer.reset();
    Application* app = Application::shared();
    if (!animated || !app) return;
    std::weak_ptr<Slider> weak = std::static_pointer_cast<Slider>(shared_from_this());
    _glideTimer = app->runLoop().scheduleTimer(1.0 / 60.0, true, [weak](base::Timer& timer) {
        auto self = weak.lock();
        if (!self) return timer.invalidate();
        // Redrawn before the time check, so the last tick draws the thumb at its final value.
        self->setNeedsDisplay();
        if (Layer::currentTime() - self->_glideStart >= kGlideDuration) timer.invalidate();
    });
}

void Slider::setMinimumValue(float v) {
    _min = v;
    // The limit set last wins and pushes the other along: with a range of 0 to 1, a minimum of 2
    // makes both limits, and then the value, 2.
    if (_max < _min) _max = _min;
    setValue(_value);
    // Needed even when setValue() returns early, since the same value sits elsewhere in a new
    // range.
    setNeedsDisplay();
}

void Slider::setMaximumValue(float v) {
    _max = v;
    if (_min > _max) _min = _max;
    setValue(_value);
    setNeedsDisplay();
}

void Slider::setThumbImage(const StretchableImage& image, unsigned) {
    _thumb = image;
    setNeedsDisplay();
}

void Slider::setMinimumTrackImage(const StretchableImage& image, unsigned) {
    _minTrack = image;
    setNeedsDisplay();
}

void Slider::setMaximumTrackImage(const StretchableImage& image, unsigned) {
    _maxTrack = image;
    setNeedsDisplay();
}

geom::Size Slider::thumbSize() const {
    return _thumb ? _thumb.image->size() : geom::Size{kDefaultThumb, kDefaultThumb};
}

// The minimum track image decides the height for both parts; the maximum one counts only without
// it.
geom::Rect Slider::trackRectForBounds(const geom::Rect& b) const {
    float h = kTrackHeight;
    if (_minTrack)
        h = _minTrack.image->size().height;
    else if (_maxTrack)
        h = _maxTrack.image->size().height;
    return {b.minX(), b.midY() - h / 2.0f, b.width(), h};
}

geom::Rect Slider::thumbRectForBounds(const geom::Rect& b, const geom::Rect& track, float value) const {
    const geom::Size t = thumbSize();
    // An empty range puts the thumb at the left end instead of dividing by zero. On a track from 0
    // to 200 with a 23-point thumb, the middle value gives x = 88.5 and a centre at 100.
    const float span = _max > _min ? (value - _min) / (_max - _min) : 0.0f;
    // The thumb's centre runs from half a thumb in from the track's left end to half a thumb in from its right.
    const float x = track.minX() + (track.width() - t.width) * std::clamp(span, 0.0f, 1.0f);
    return {x, b.midY() - t.height / 2.0f, t.width, t.height};
}

float Slider::shownValue() const {
    const double t = (Layer::currentTime() - _glideStart) / kGlideDuration;
    if (t >= 1.0 || t < 0.0) return _value;
    return _glideFrom + (_value - _glideFrom) * static_cast<float>(t);
}

// Takes the x of the thumb's centre: on that same track, 100 gives (100 - 11.5) / 177 = 0.5 of the
// range. A track no wider than the thumb gives the minimum.
float Slider::valueForX(float x) const {
    const geom::Rect track = trackRectForBounds(bounds());
    const float usable = track.width() - thumbSize().width;
    if (usable <= 0.0f) return _min;
    const float f = std::clamp((x - track.minX() - thumbSize().width / 2.0f) / usable, 0.0f, 1.0f);
    return _min + f * (_max - _min);
}

bool Slider::beginTrackingWithTouch(const Touch& touch, const Event&) {
    const geom::Rect b = bounds();
    const geom::Rect thumb = thumbRectForBounds(b, trackRectForBounds(b), _value);
    const geom::Point p = touch.locationInView(this);
    _changedWhileTracking = false;
    if (!thumb.insetBy(-kThumbSlop, -kThumbSlop).contains(p)) return false;
    // Keeps the thumb from jumping under the finger: grabbed at 106 with its centre at 100, it
    // stays 6 points behind throughout the drag.
    _grabOffset = p.x - thumb.midX();
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event& event) {
    const float v = valueForX(touch.locationInView(this).x - _grabOffset);
    if (v != _value) {
        setValue(v);
        _changedWhileTracking = true;
        if (_continuous) sendActionsForControlEvents(ControlEventValueChanged, &event);
    }
    return true;
}

void Slider::endTrackingWithTouch(const Touch* touch, const Event& event) {
    // Without a touch there is no final position, so the last tracked value stands.
    if (touch) {
        const float v = valueForX(touch->locationInView(this).x - _grabOffset);
        if (v != _value) {
            setValue(v);
            _changedWhileTracking = true;
            if (_continuous) sendActionsForControlEvents(ControlEventValueChanged, &event);
        }
    }
    // A slider that is not continuous reports once, at the end, even if the value has returned to
    // where it began.
    if (!_continuous && _changedWhileTracking) sendActionsForControlEvents(ControlEventValueChanged, &event);
}

void Slider::drawRect(const geom::Rect&, gfx::Context& ctx) {
    const geom::Rect b = bounds();
    const geom::Rect track = trackRectForBounds(b);
    const geom::Rect thumb = thumbRectForBounds(b, track, shownValue());
    // Both parts meet at the thumb's centre, so the thumb covers the joint.
    const geom::Rect left{track.minX(), track.minY(), thumb.midX() - track.minX(), track.height()};
    const geom::Rect right{thumb.midX(), track.minY(), track.maxX() - thumb.midX(), track.height()};
    if (_minTrack)
        _minTrack.draw(ctx, left);
    else {
        ctx.setFillColor(gfx::Color::rgb(0.2f, 0.45f, 0.95f));
        ctx.fillRect(left.insetBy(0, 2));
    }
    if (_maxTrack)
        _maxTrack.draw(ctx, right);
    else {
        ctx.setFillColor(gfx::Color::grey(0.75f));
        ctx.fillRect(right.insetBy(0, 2));
    }
    if (_thumb) {
        _thumb.draw(ctx, thumb);
    } else {
        gfx::Path knob;
        knob.addEllipseInRect(thumb.insetBy(1, 1));
        ctx.setFillColor(gfx::Color::white());
        // Set after the tracks are drawn, so that only the knob casts a shadow.
        ctx.setShadow({0, 1}, 2);
        ctx.fillPath(knob);
    }
}

}  // namespace ui
