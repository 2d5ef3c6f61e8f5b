/*
 * Lays out a row of toggle picture buttons and moves the selection to the one tapped. setSegments
 * has to come before addSegmentsWithImagesAndValues, which makes that many buttons from the front
 * of both lists; with too few entries it stores the lists but makes no button. A tap goes through
 * buttonClicked, which changes the selection before it sends the event.
 */
#include "controls/ZNSegmentedControl.h"

#include <cmath>

#include "controls/base/SettingsEvent.h"
#include "controls/base/ZNCustomButton.h"
#include "platform/graphics/Image.h"

namespace skemo {

ZNSegmentedControl::ZNSegmentedControl(const geom::Rect& frame) : ZNControl(frame) {
    setBackgroundColor(gfx::Color::clear());
}

void ZNSegmentedControl::addSegmentsWithImagesAndValues(std::vector<std::string> images, base::Array values) {
    _images = std::move(images);
    _values = std::move(values);
    if (_segments < 1) return;
    const auto count = static_cast<std::size_t>(_segments);
    if (_images.size() < count || _values.size() < count) return;
    float x = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        auto button = ZNCustomButton::create();
        button->setToggle(true);
        button->setTag(static_cast<int>(i));
        button->setValue(_values[i]);
        button->setType(type());
        button->setImagesNamed(_images[i]);
        button->setAdjustsImageWhenHighlighted(false);
        const auto normal = button->imageForState(ui::ControlStateNormal).image;
        const geom::Size size = normal ? normal->size() : geom::Size{};
        // The button takes its picture's size and starts where the one before ended, cut to whole
        // points: after a first picture 40.5 points wide, the next starts at 40. A missing picture
        // takes up no width.
        button->setFrame({{std::trunc(x), 0}, size});
        x = std::trunc(x + size.width);
        ZNCustomButton* raw = button.get();
        button->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { buttonClicked(*raw); }, ui::ControlEventTouchUpInside);
        _buttons.push_back(button);
        addSubview(button);
    }
}

void ZNSegmentedControl::setType(std::uint32_t code) {
    if (code == type()) return;
    ZNControl::setType(code);
    // Buttons made later read type() as they are built, so the type may be set before or after the
    // segments are added.
    for (const auto& button : _buttons) button->setType(code);
}

void ZNSegmentedControl::selectSegmentForValue(std::int64_t value) {
    // A value that no button carries clears the selection.
    for (const auto& button : _buttons) button->setSelected(button->value().integerValue() == value);
}

void ZNSegmentedControl::deselectAllButtonsAndSelect(const std::vector<std::shared_ptr<ZNCustomButton>>& buttons,
                                                     const ZNCustomButton* selected) {
    for (const auto& button : buttons) button->setSelected(button.get() == selected);
}

void ZNSegmentedControl::buttonClicked(ZNCustomButton& button) {
    deselectAllButtonsAndSelect(_buttons, &button);
    performActionOnTargetsForEvent(SettingsEventTouchUp, button);
}

}  // namespace skemo
