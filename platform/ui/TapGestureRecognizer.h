#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognises one or more quick taps of a number of fingers in one place. It recognises when the last required
// tap lifts; a recogniser for a single tap therefore also fires for each tap of a double tap.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::string className() const override { return "TapGestureRecognizer"; }

    // A finger may wander this far from where it landed and still tap.
    static constexpr float kAllowableMovement = 10.0f;
    // The taps of one gesture land within this distance of the first.
    static constexpr float kTapSpread = 40.0f;
    // A finger held down longer than this is a press, not a tap.
    static constexpr double kMaximumPressDuration = 0.8;
    // The next tap of a multiple tap must land this soon after the previous one lifted.
    static constexpr double kMaximumTapInterval = 0.35;

    int numberOfTapsRequired() const { return _tapsRequired; }
    void setNumberOfTapsRequired(int taps) { _tapsRequired = taps < 1 ? 1 : taps; }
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
    int _tapsRequired = 1;
    int _touchesRequired = 1;
    int _taps = 0;
    std::size_t _touchesInTap = 0;
    double _tapBegan = 0.0;
    std::optional<double> _deadline;
    geom::Point _firstLocation;
    std::vector<std::pair<const Touch*, geom::Point>> _starts;
};

}  // namespace ui
