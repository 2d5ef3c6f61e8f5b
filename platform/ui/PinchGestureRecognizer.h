#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises two fingers moving apart or together. The scale is the fingers' distance relative to their
// distance at the start (or when the handler last set the scale). When one finger lifts the pinch goes on
// reporting with the one finger left, its scale held, until that one lifts too.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "PinchGestureRecognizer"; }

    // How much the distance between the fingers changes before the pinch begins.
    static constexpr float kHysteresis = 8.0f;

    float scale() const;
    void setScale(float scale);
    void reset() override;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    float spread() const;

    float _scaleBase = 1.0f;
    float _startSpread = 0.0f;
    float _lastSpread = 0.0f;
};

}  // namespace ui
