#pragma once

#include <memory>

#include "platform/foundation/Timer.h"
#include "platform/ui/Control.h"
#include "platform/ui/StretchableImage.h"

namespace ui {

// A control that picks a value in a range by dragging a thumb along a track. A drag that starts on the thumb
// (grown by a few points, so that it is easy to hit) moves it; every change is sent as a value-changed event,
// at once while continuous, otherwise when the finger lifts.
class Slider : public Control {
public:
    // How far around the thumb a finger still catches it.
    static constexpr float kThumbSlop = 10.0f;

    explicit Slider(const geom::Rect& frame = {});
    static std::shared_ptr<Slider> create(const geom::Rect& frame = {}) { return std::make_shared<Slider>(frame); }
    std::string className() const override { return "Slider"; }

    float value() const { return _value; }
    // The value is clamped to the range; animated, the thumb slides there.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return _min; }
    void setMinimumValue(float v);
    float maximumValue() const { return _max; }
    void setMaximumValue(float v);
    bool isContinuous() const { return _continuous; }
    void setContinuous(bool continuous) { _continuous = continuous; }

    void setThumbImage(const StretchableImage& image, unsigned state = ControlStateNormal);
    void setMinimumTrackImage(const StretchableImage& image, unsigned state = ControlStateNormal);
    void setMaximumTrackImage(const StretchableImage& image, unsigned state = ControlStateNormal);
    const StretchableImage& thumbImage() const { return _thumb; }

    // Where the track lies in the given bounds, and where the thumb is for a value on that track.
    geom::Rect trackRectForBounds(const geom::Rect& bounds) const;
    geom::Rect thumbRectForBounds(const geom::Rect& bounds, const geom::Rect& track, float value) const;

    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

protected:
    bool beginTrackingWithTouch(const Touch& touch, const Event& event) override;
    bool continueTrackingWithTouch(const Touch& touch, const Event& event) override;
    void endTrackingWithTouch(const Touch* touch, const Event& event) override;

private:
    static constexpr double kGlideDuration = 0.2;
    geom::Size thumbSize() const;
    float shownValue() const;
    float valueForX(float x) const;

    float _value = 0.0f;
    float _min = 0.0f;
    float _max = 1.0f;
    bool _continuous = true;
    bool _changedWhileTracking = false;
    float _grabOffset = 0.0f;
    StretchableImage _thumb, _minTrack, _maxTrack;
    float _glideFrom = 0.0f;
    double _glideStart = -1.0e9;
    std::shared_ptr<base::Timer> _glideTimer;
};

}  // namespace ui
