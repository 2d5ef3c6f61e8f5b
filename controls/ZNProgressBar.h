#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/progress/ZNProgressReport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skemo {

enum ProgressBarType : std::uint32_t {
    ProgressBarTypeLoading = 0,      // the organizer's loading screen
    ProgressBarTypeVideoExport = 1,  // the top toolbar while a video is exported
};

// A captioned bar of 190 x 100 points whose fill grows with a progress from 0 to 1. A full bar spans 178 points of
// its 184-point track. Progress reports from any thread come through the class operations it takes from
// ZNProgressReport.
class ZNProgressBar : public ui::View, public ZNProgressReport {
public:
    static constexpr float kFullWidth = 178.0f;

    // Any other type gives a plain 190 x 100 view without caption or track.
    explicit ZNProgressBar(std::uint32_t type);
    static std::shared_ptr<ZNProgressBar> create(std::uint32_t type) { return std::make_shared<ZNProgressBar>(type); }
    std::string className() const override { return "ZNProgressBar"; }

    float progress() const { return _progress; }
    // A value above 1 is taken as a percentage.
    void setProgress(float progress);
    void reset() { setProgress(0.0f); }
    // Lays the fill out from the stored progress.
    void update();
    const std::string& message() const { return _message; }
    void setMessage(std::string message);
    float maxValue() const { return _maxValue; }
    void setMaxValue(float value) { _maxValue = value; }
    float currentValue() const { return _currentValue; }
    void setCurrentValue(float value) { _currentValue = value; }

    const ui::Label* label() const { return _label.get(); }
    const ui::View* progressFill() const { return _progressFill.get(); }

private:
    std::shared_ptr<ui::Label> _label;
    std::shared_ptr<ui::View> _progressFill;
    std::shared_ptr<ui::ImageView> _left, _centre, _right;
    float _progress = 0.0f;
    float _maxValue = 1.0f;
    float _currentValue = 0.0f;
    std::string _message;
};

}  // namespace skemo
