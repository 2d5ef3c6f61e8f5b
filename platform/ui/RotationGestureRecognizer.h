#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises two fingers turning about each other. The rotation is in radians since the start (or since the
// handler last set it), positive clockwise on screen. It ends when fewer than two fingers are left.
class RotationGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "RotationGestureRecognizer"; }

    // How far the fingers turn, in radians, before the rotation begins.
    static constexpr float kHysteresis = 0.05f;

    float rotation() const;
    void setRotation(float rotation);
    void reset() override;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    double angle() const;

    float _base = 0.0f;
    double _startAngle = 0.0;
    double _lastAngle = 0.0;
};

}  // namespace ui
