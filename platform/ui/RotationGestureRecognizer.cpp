#include "platform/ui/RotationGestureRecognizer.h"

#include <cmath>

#include "platform/ui/Touch.h"

namespace ui {

namespace {

// The difference of two angles brought into (-π, π], so that crossing the ±π line does not jump a turn.
double angleBetween(double from, double to) {
    double d = to - from;
    while (d > M_PI) d -= 2.0 * M_PI;
    while (d <= -M_PI) d += 2.0 * M_PI;
    return d;
}

}  // namespace

double RotationGestureRecognizer::angle() const {
    const auto& t = touches();
    if (t.size() < 2) return _lastAngle;
    const geom::Point a = t[0]->windowLocation(), b = t[1]->windowLocation();
    return std::atan2(b.y - a.y, b.x - a.x);
}

float RotationGestureRecognizer::rotation() const { return _base + static_cast<float>(_lastAngle - _startAngle); }

void RotationGestureRecognizer::setRotation(float rotation) {
    _base = rotation;
    _startAngle = _lastAngle;
}

void RotationGestureRecognizer::reset() {
    GestureRecognizer::reset();
    _base = 0.0f;
    _startAngle = _lastAngle = 0.0;
}

void RotationGestureRecognizer::touchesBegan(const TouchList&, const Event&) {
    if (touches().size() < 2) return;
    _lastAngle = angle();
    if (state() == GestureRecognizerState::Possible) _startAngle = _lastAngle;
}

void RotationGestureRecognizer::touchesMoved(const TouchList&, const Event&) {
    if (touches().size() < 2) return;
    // The angle is followed in small steps so that a long turn adds up past half a turn.
    const double a = angle();
    const double step = angleBetween(_lastAngle, a);
    _lastAngle = _lastAngle + step;
    if (state() == GestureRecognizerState::Possible) {
        if (std::fabs(_lastAngle - _startAngle) >= kHysteresis) setState(GestureRecognizerState::Began);
    } else if (isActive()) {
        setState(GestureRecognizerState::Changed);
    }
}

void RotationGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    if (touches().size() >= 2) return;
    if (isActive())
        setState(GestureRecognizerState::Ended);
    else if (state() == GestureRecognizerState::Possible && touches().empty())
        setState(GestureRecognizerState::Failed);
}

}  // namespace ui
