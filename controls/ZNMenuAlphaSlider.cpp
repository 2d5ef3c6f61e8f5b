/*
 * Builds an opacity slider with a percent label and turns its touches into three settings events.
 * The value lives in _value, which both a drag and setValue() write and which listeners read from
 * the panel passed to them. A drag stores the value, refreshes the label and then sends the
 * change. setValue() updates slider and label without sending anything, so a value read back does
 * not start another round of events.
 */
#include "controls/ZNMenuAlphaSlider.h"

#include <cmath>
#include <cstdio>

#include "controls/base/SettingsEvent.h"
#include "model/ColorStrings.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"

namespace skemo {

ZNMenuAlphaSlider::ZNMenuAlphaSlider(const geom::Rect& frame) : ZNMenuControl(frame) {
    ui::Button& compact = compactModeButton();
    compact.setImage(ui::StretchableImage(ui::imageNamed("moreOpacity.png")), ui::ControlStateNormal);
    const ui::StretchableImage high(ui::imageNamed("moreOpacity_high.png"));
    compact.setImage(high, ui::ControlStateHighlighted);
    compact.setImage(high, ui::ControlStateSelected);

    auto backdrop = std::make_shared<ui::ImageView>(geom::Rect{{0, 0}, frame.size});
    backdrop->setImage(ui::imageNamed("sliderOpacityBackground.png"));
    backdrop->setUserInteractionEnabled(true);
    const float width = frame.size.width;

    // For a width of 270 the slider runs from 1 to 221. The label starts at 213 and is 62 wide,
    // which centres its text at 244, 26 points before the right edge.
    _slider = ui::Slider::create({1, 2, width - 50, 30});
    _slider->setMinimumValue(0.0f);
    _slider->setMaximumValue(1.0f);
    _slider->setValue(1.0f);
    _slider->setContinuous(true);
    const ui::StretchableImage track(ui::imageNamed("sliderOpacityBk.png"));
    _slider->setMinimumTrackImage(track);
    _slider->setMaximumTrackImage(track);
    _slider->setThumbImage(ui::StretchableImage(ui::imageNamed("sliderOpacityKnob.png")));
    _slider->addTarget(
        this, [this](ui::Control&, const ui::Event*) { handleAlphaSliderChangeBegan(); }, ui::ControlEventTouchDown);
    // Drags inside the slider run the same handler as value changes, so a change event can carry
    // the value already sent before.
    _slider->addTarget(
        this, [this](ui::Control&, const ui::Event*) { handleAlphaSliderChange(); },
        ui::ControlEventValueChanged | ui::ControlEventTouchDragInside);
    // Lifting the finger outside the slider ends the drag as well, so the closing event is sent in
    // both cases.
    _slider->addTarget(
        this, [this](ui::Control&, const ui::Event*) { handleAlphaSliderChangeEnded(); },
        ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
    backdrop->addSubview(_slider);

    _label = ui::Label::create({width - 57, 2, 62, 30});
    _label->setTextAlignment(ui::TextAlignment::Center);
    _label->setText("100%");
    _label->setFont(text::Font::named("Helvetica-Bold", 12.0f));
    _label->setTextColor(colorWithRGBHex(0x603a17));
    _label->setBackgroundColor(gfx::Color::clear());
    backdrop->addSubview(_label);
    normalModeView().addSubview(backdrop);

    addEvent(SettingsEventAlphaBegan);
    addEvent(SettingsEventAlphaChanged);
    addEvent(SettingsEventAlphaEnded);
}

// Rounding matters because floats fall just short of their decimal form: 0.29f times 100 is about
// 28.9999992, which a plain cast would cut to 28, while lround gives 29.
std::string ZNMenuAlphaSlider::percentText(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(double(value) * 100.0)));
    return text;
}

// An equal value returns at once, so reading back what a drag has just stored does not move the
// knob under the finger.
void ZNMenuAlphaSlider::setValue(float value) {
    if (value == _value) return;
    _value = value;
    _slider->setValue(value, superview() != nullptr);
    _label->setText(percentText(value));
}

// The origin moves by half of what the size gains, which keeps the centre. A knob of 20 by 20 at
// (100, 5) gives 34 by 26 at (93, 2).
geom::Rect ZNMenuAlphaSlider::thumbRect() const {
    const geom::Rect bounds = _slider->bounds();
    const geom::Rect knob = _slider->thumbRectForBounds(bounds, _slider->trackRectForBounds(bounds), _slider->value());
    return {knob.origin.x - 7, knob.origin.y - 3, knob.size.width + 14, knob.size.height + 6};
}

// The slider is not read here, so value() still gives listeners the opacity stored before this
// touch.
void ZNMenuAlphaSlider::handleAlphaSliderChangeBegan() {
    performActionOnTargetsForEvent(SettingsEventAlphaBegan, *this);
}

// The value is stored before the event goes out, because listeners receive the panel and read the
// value from it.
void ZNMenuAlphaSlider::handleAlphaSliderChange() {
    _value = _slider->value();
    _label->setText(percentText(_value));
    performActionOnTargetsForEvent(SettingsEventAlphaChanged, *this);
}

void ZNMenuAlphaSlider::handleAlphaSliderChangeEnded() {
    performActionOnTargetsForEvent(SettingsEventAlphaEnded, *this);
}

}  // namespace skemo
