#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises fingers held still for a minimum time. It begins when the time is up with the fingers still down
// and near where they landed, reports changes while they move, and ends when they lift.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "LongPressGestureRecognizer"; }

    double minimumPressDuration() const { return _minimumDuration; }
    void setMinimumPressDuration(double seconds) { _minimumDuration = seconds < 0.0 ? 0.0 : seconds; }
    // How far the fingers may move before the press begins without failing it.
    float allowableMovement() const { return _allowableMovement; }
    void setAllowableMovement(float points) { _allowableMovement = points; }
    int numberOfTouchesRequired() const { return _touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { _touchesRequired = touches < 1 ? 1 : touches; }

    std::optional<double> deadline() const override;
    void timeDidPass(double now) override;
    void reset() override;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    double _minimumDuration = 0.5;
    float _allowableMovement = 10.0f;
    int _touchesRequired = 1;
    std::optional<double> _deadline;
    std::vector<std::pair<const Touch*, geom::Point>> _starts;
};

}  // namespace ui
