/*
 * Builds a stepper from a label and two buttons and moves an int value by taps or by holding. A
 * tap steps once on touch down; a hold starts a tick that re-arms itself on the main run loop
 * until the gesture ends. Both paths store the value, then redraw the label, then send the event,
 * so a handler finds value and label already up to date. Button 0 is minus and button 1 is plus
 * throughout, in the tags as well as in the picture pairs.
 */
#include "controls/ZNSizerControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/base/SettingsEvent.h"
#include "controls/base/ZNCustomButton.h"
#include "model/ColorStrings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"

namespace skemo {

namespace {

// The whole part of a value, 0 for one that is not a number (a percentage of a maximum of 0) and the nearest int
// for one beyond the int range, so that no value turns into undefined behaviour.
int truncated(float value) {
    // Not-a-number fails both comparisons and gives 0, while an infinity goes to the end of the
    // range: 5 as a share of a maximum of 0 is infinite and shows as the largest int.
    if (!std::isfinite(value))
        return value > 0.0f ? std::numeric_limits<int>::max() : (value < 0.0f ? std::numeric_limits<int>::min() : 0);
    // The clamp is done in double because it holds both int limits exactly; as a float the upper
    // limit rounds up to 2147483648, which no longer fits an int.
    const double whole = std::trunc(static_cast<double>(value));
    return static_cast<int>(
        std::clamp(whole, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

ZNSizerControl::ZNSizerControl(const geom::Rect& frame, const std::array<std::string, 2>& buttonImages)
    : ZNControl(frame) {
    setBackgroundColor(gfx::Color::clear());
    _images = {buttonImages[0], buttonImages[1]};

    auto backdrop =
        std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed("sizerScreen_bg.png")));
    const float backdropHeight = backdrop->image() ? backdrop->image()->size().height : 0.0f;
    backdrop->setFrame({5, 0, frame.size.width - 10, backdropHeight});
    addSubview(backdrop);

    _sizeLabel = ui::Label::create({{0, 0}, frame.size});
    _sizeLabel->setBackgroundColor(gfx::Color::clear());
    _sizeLabel->setTextAlignment(ui::TextAlignment::Center);
    _sizeLabel->setFont(text::Font::named("Helvetica", 14.0f));
    _sizeLabel->setTextColor(settingsTextColor());
    // Right after construction the label shows min with the unit, before any value is given.
    _sizeLabel->setText(std::to_string(truncated(_min)) + " " + _unitName);
    addSubview(_sizeLabel);

    // The tag is also the index into the pictures and the buttons, and it later tells the click
    // handler the direction.
    for (int tag = 0; tag < 2; ++tag) {
        auto button = ZNCustomButton::create();
        button->setType(type());
        button->setTag(tag);
        button->setImagesNamed(_images[static_cast<std::size_t>(tag)]);
        button->setAdjustsImageWhenHighlighted(false);
        const auto normal = button->imageForState(ui::ControlStateNormal).image;
        const geom::Size size = normal ? normal->size() : geom::Size{};
        button->setFrame({{0, 0}, size});
        button->addTarget(
            this, [this](ui::Control& sender, const ui::Event*) { buttonClicked(sender); }, ui::ControlEventTouchDown);
        _buttons.push_back(button);
        addSubview(button);
    }
    const auto minusPicture = _buttons[0]->imageForState(ui::ControlStateNormal).image;
    const float minusWidth = minusPicture ? minusPicture->size().width : 0.0f;
    geom::Rect plus = _buttons[1]->frame();
    // The minus picture's width places the plus button, so the pictures need equal widths for it
    // to end at the right edge: a frame 150 wide with pictures 40 wide gives x 110.
    plus.origin.x = std::trunc(frame.size.width - minusWidth);
    _buttons[1]->setFrame(plus);

    auto makeHold = [this](ZNCustomButton& button) {
        auto hold = std::make_shared<ui::LongPressGestureRecognizer>(
            [this](ui::GestureRecognizer& recognizer) { changeSizeAccelerated(recognizer); });
        hold->setMinimumPressDuration(kHoldDelay);
        button.addGestureRecognizer(hold);
        return hold;
    };
    // Both recognisers are kept because the repeat tells its direction by comparing addresses, not
    // by a tag.
    _decreaseGesture = makeHold(*_buttons[0]);
    _increaseGesture = makeHold(*_buttons[1]);
    addEvent(SettingsEventTouchUp);
}

std::string ZNSizerControl::labelText() const {
    int shown = _value;
    // The share is cut, not rounded: 3 of a maximum of 8 is 37.5 and shows as 37.
    if (_unitName == "%") shown = truncated(static_cast<float>(_value * 100) / _max);
    return std::to_string(shown) + " " + _unitName;
}

void ZNSizerControl::relabel() {
    if (_sizeLabel) _sizeLabel->setText(labelText());
}

void ZNSizerControl::setValue(int value) {
    // The value is taken as given, even outside the bounds. Setting the maximum does not redraw
    // the label, so with "%" give the maximum before the value.
    if (value == _value) return;
    _value = value;
    relabel();
}

void ZNSizerControl::setUnitName(std::string unit) {
    if (unit == _unitName) return;
    _unitName = std::move(unit);
    relabel();
}

void ZNSizerControl::changeButtonImagesForTag(std::size_t index) {
    if (_extraImages.empty() || index >= _extraImages.size()) return;
    for (std::size_t b = 0; b < 2; ++b) _buttons[b]->setImagesNamed(_extraImages[index][b], false);
}

void ZNSizerControl::buttonClicked(ui::View& button) {
    if (button.tag() == 0) {
        // Only the starting value is checked, so a tap can end past the bound: from 1 with a
        // minimum of 0 and a step of 3 it gives -2.
        if (!(static_cast<float>(_value) > _min)) return;
        _value = truncated(static_cast<float>(_value) - _step);
    } else {
        if (!(static_cast<float>(_value) < _max)) return;
        // The value is whole, so the fraction is dropped after each step: from 5 a step of 1.5
        // gives 6 up and 3 down.
        _value = truncated(static_cast<float>(_value) + _step);
    }
    relabel();
    performActionOnTargetsForEvent(SettingsEventTouchUp, *this);
}

void ZNSizerControl::changeSizeAccelerated(ui::GestureRecognizer& recognizer) {
    switch (recognizer.state()) {
        case ui::GestureRecognizerState::Began:
            changeValueRepeated(recognizer);
            break;
        // A moving finger must not start a second chain of ticks; the first one keeps running by
        // itself.
        case ui::GestureRecognizerState::Changed:
            break;
        default:
            // Whatever else ends the hold lands here. Without this cancellation the pending tick
            // would go on re-arming itself after the finger is lifted.
            base::RunLoop::main().cancelPerformRequests(this);
            _buttons[0]->setSelected(false);
            _buttons[1]->setSelected(false);
            break;
    }
}

void ZNSizerControl::changeValueRepeated(ui::GestureRecognizer& recognizer) {
    const bool decreasing = &recognizer == _decreaseGesture.get();
    _buttons[decreasing ? 1 : 0]->setSelected(false);
    _buttons[decreasing ? 0 : 1]->setSelected(true);
    const float moved = static_cast<float>(_value) + (decreasing ? -3.0f : 3.0f) * _step;
    // Unlike a tap, the result is held to the bound: from 10 with a step of 2 and a maximum of 15,
    // 16 becomes 15. Further ticks at the bound still send the event.
    _value = truncated(decreasing ? std::max(_min, moved) : std::min(_max, moved));
    relabel();
    performActionOnTargetsForEvent(SettingsEventTouchUp, *this);
    // The stepper owns its recognisers, so the recogniser outlives every tick aimed at the stepper; a stepper
    // that goes away cancels them with its own cancellation below.
    ui::GestureRecognizer* held = &recognizer;
    base::RunLoop::main().performAfterDelay(this, kRepeatInterval, [this, held] { changeValueRepeated(*held); });
}

}  // namespace skemo
