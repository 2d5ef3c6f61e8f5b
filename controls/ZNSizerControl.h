#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/base/ZNControl.h"
#include "platform/graphics/Color.h"
#include "platform/ui/Label.h"

namespace ui {
class GestureRecognizer;
class LongPressGestureRecognizer;
}  // namespace ui

namespace skemo {

// The colour of the text on the settings controls: stepper labels and font buttons.
inline const gfx::Color& settingsTextColor() {
    static const gfx::Color color = gfx::Color::rgb(128 / 255.0f, 71 / 255.0f, 49 / 255.0f);
    return color;
}

// A minus/plus stepper with a value label. A tap moves the value one step (never starting past a bound); holding
// a button for 0.2 s moves it three steps every 0.1 s, clamped to the bounds. Every change sends event 64 with
// the stepper.
class ZNSizerControl : public ZNControl {
public:
    static constexpr double kHoldDelay = 0.2;
    static constexpr double kRepeatInterval = 0.1;

    // The two names are the minus and the plus button's picture base names.
    ZNSizerControl(const geom::Rect& frame, const std::array<std::string, 2>& buttonImages);
    std::string className() const override { return "ZNSizerControl"; }

    float min() const { return _min; }
    void setMin(float min) { _min = min; }
    float max() const { return _max; }
    void setMax(float max) { _max = max; }
    float step() const { return _step; }
    void setStep(float step) { _step = step; }
    int value() const { return _value; }
    // Relabels without sending anything.
    void setValue(int value);
    const std::string& unitName() const { return _unitName; }
    void setUnitName(std::string unit);
    // "%" shows the value as a share of max.
    std::string labelText() const;
    const ui::Label& sizeLabel() const { return *_sizeLabel; }

    void setExtraImages(std::vector<std::array<std::string, 2>> pairs) { _extraImages = std::move(pairs); }
    // Gives the two buttons the normal and highlighted pictures of the pair at the index.
    void changeButtonImagesForTag(std::size_t index);

    void buttonClicked(ui::View& button);
    ZNCustomButton& minusButton() const { return *_buttons[0]; }
    ZNCustomButton& plusButton() const { return *_buttons[1]; }

private:
    void changeSizeAccelerated(ui::GestureRecognizer& recognizer);
    void changeValueRepeated(ui::GestureRecognizer& recognizer);
    void relabel();

    float _min = 0.0f;
    float _max = 0.0f;
    float _step = 1.0f;
    int _value = 0;
    std::string _unitName = "points";
    std::shared_ptr<ui::Label> _sizeLabel;
    std::shared_ptr<ui::LongPressGestureRecognizer> _decreaseGesture, _increaseGesture;
    std::vector<std::array<std::string, 2>> _extraImages;
};

}  // namespace skemo
