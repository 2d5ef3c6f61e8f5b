#pragma once

#include <limits>

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises fingers dragged across the screen. It begins once their centroid has moved a few points with a
// number of fingers between the minimum and the maximum, and reports the translation since the start (or
// since the handler last set it) in any view's coordinates. Fingers beyond the maximum are not followed.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PanGestureRecognizer"; }

    // How far the centroid moves before the pan begins.
    static constexpr float kHysteresis = 10.0f;

    std::size_t minimumNumberOfTouches() const { return _minimum; }
    void setMinimumNumberOfTouches(std::size_t n) { _minimum = n < 1 ? 1 : n; }
    std::size_t maximumNumberOfTouches() const { return _maximum; }
    void setMaximumNumberOfTouches(std::size_t n) { _maximum = n < 1 ? 1 : n; }

    geom::Point translationInView(const View* view) const;
    void setTranslation(geom::Point translation, const View* view);
    // Points per second in the view, over the last movement.
    geom::Point velocityInView(const View* view) const;

    void reset() override;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    void follow(const Event& event);

    std::size_t _minimum = 1;
    std::size_t _maximum = std::numeric_limits<std::size_t>::max();
    // The translation so far, in window coordinates.
    geom::Point _translation;
    geom::Point _lastCentroid;
    std::size_t _lastCount = 0;
    geom::Point _velocity;
    double _lastTime = 0.0;
};

}  // namespace ui
