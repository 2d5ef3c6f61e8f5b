#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// The directions of a swipe; they combine as bits.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// Recognises a quick straight stroke in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "SwipeGestureRecognizer"; }

    // The stroke travels at least this far along its direction,
    static constexpr float kMinimumTravel = 50.0f;
    // drifts sideways at most this part of its travel,
    static constexpr float kMaximumDrift = 0.5f;
    // and gets there within this time from the landing of the finger.
    static constexpr double kMaximumDuration = 0.5;

    unsigned direction() const { return _direction; }
    void setDirection(unsigned direction) { _direction = direction; }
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
    unsigned _direction = SwipeDirectionRight;
    int _touchesRequired = 1;
    bool _started = false;
    double _startTime = 0.0;
    geom::Point _start;
};

}  // namespace ui
