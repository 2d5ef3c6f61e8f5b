#pragma once

#include <memory>
#include <string>

#include "controls/ZNMenuControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace skemo {

// The opacity panel: a slider from 0 to 1 with a percent label. It sends the three phases of a drag apart (3 as
// it begins, 4 for every change, 5 as the finger lifts), so that a whole drag can become one undo step. It sits
// on the first page of every colour panel and can stand alone as the fill opacity panel.
class ZNMenuAlphaSlider : public ZNMenuControl {
public:
    explicit ZNMenuAlphaSlider(const geom::Rect& frame = {});
    std::string className() const override { return "ZNMenuAlphaSlider"; }

    float value() const { return _value; }
    // Shows a new value, gliding there while the panel is on screen; sends nothing.
    void setValue(float value);
    // A stand-alone opacity panel acts as the fill opacity.
    std::uint32_t activeMenu() const { return 1; }
    float valueAlpha() const { return _value; }

    // The knob's rectangle for the current value, grown by 7 points left and right and 3 up and down, in the
    // slider's own coordinates.
    geom::Rect thumbRect() const;
    ui::Slider& slider() const { return *_slider; }
    const ui::Label& label() const { return *_label; }

    void handleAlphaSliderChangeBegan();
    void handleAlphaSliderChange();
    void handleAlphaSliderChangeEnded();

    // "13%" for 0.125: the value in whole percent, halves away from zero.
    static std::string percentText(float value);

private:
    float _value = 1.0f;
    std::shared_ptr<ui::Slider> _slider;
    std::shared_ptr<ui::Label> _label;
};

}  // namespace skemo
