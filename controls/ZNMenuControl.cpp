/*
 * Builds a panel from two sibling views, one showing at a time, and keeps the state its subclasses
 * share. The constructors set the local frame first, since the view builder takes its sizes from
 * it, and declare events last. A touch on the compact button is passed to the targets and does not
 * switch the views; setCompactMode does that. Rows are collected by addComponent and stay where
 * they are until handleComponentsArrangement places them according to the level count.
 */
#include "controls/ZNMenuControl.h"

#include <cmath>
#include <cstdio>

#include "controls/base/SettingsEvent.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace skemo {

// The virtual addEvent call runs this class's version here even when a subclass overrides it,
// because the subclass part is not constructed yet.
ZNMenuControl::ZNMenuControl(const geom::Rect& frame) : ZNControl(frame) {
    _normalFrame = {{0, 0}, frame.size};
    buildView();
    addEvent(SettingsEventCompactMode);
}

ZNMenuControl::ZNMenuControl(const geom::Rect& frame, const std::vector<std::uint32_t>& events) : ZNControl(frame) {
    _normalFrame = {{0, 0}, frame.size};
    // The map must exist before the loop below, as addEvent makes a slot only when there is one.
    _eventValues.emplace();
    buildView();
    for (std::uint32_t event : events) addEvent(event);
}

void ZNMenuControl::buildView() {
    const float w = _normalFrame.size.width, h = _normalFrame.size.height;
    _compactModeView = ui::View::create({0, 0, h, h});
    _normalModeView = ui::View::create({0, 0, w, h});
    // Matches the initial false of _compactMode; setCompactMode returns early on an equal value,
    // so it would not put a mismatch right.
    _compactModeView->setHidden(true);
    _compactModeButton = ui::Button::create({0, 0, h, h});
    _compactModeButton->setAdjustsImageWhenHighlighted(false);
    _compactModeButton->setImage(ui::StretchableImage(ui::imageNamed("grid.png")), ui::ControlStateNormal);
    _compactModeButton->setImage(ui::StretchableImage(ui::imageNamed("grid_high.png")), ui::ControlStateHighlighted);
    _compactModeButton->setImage(ui::StretchableImage(ui::imageNamed("grid_over.png")), ui::ControlStateSelected);
    _compactModeButton->addTarget(
        this, [this](ui::Control& sender, const ui::Event*) { handleCompactModeButtonTouch(sender); },
        ui::ControlEventTouchUpInside);
    _compactModeView->addSubview(_compactModeButton);
    addSubview(_normalModeView);
    addSubview(_compactModeView);
}

void ZNMenuControl::addEvent(std::uint32_t event) {
    ZNControl::addEvent(event);
    if (_eventValues) (*_eventValues)[event] = base::Value();
}

void ZNMenuControl::setValueForEvent(base::Value value, std::uint32_t event) {
    if (!_eventValues || _eventValues->empty() || value.isNil()) return;
    auto slot = _eventValues->find(event);
    if (slot == _eventValues->end()) return;
    slot->second = std::move(value);
}

std::optional<base::Value> ZNMenuControl::valueForEvent(std::uint32_t event) const {
    if (!_eventValues || _eventValues->empty()) return std::nullopt;
    auto slot = _eventValues->find(event);
    // An event without a slot reads as nil once the map has entries: with a slot for 7 alone,
    // asking for 9 gives a nil value, not nullopt.
    return slot != _eventValues->end() ? slot->second : base::Value();
}

void ZNMenuControl::setFrame(const geom::Rect& frame) {
    ZNControl::setFrame(frame);
    _normalFrame = {{0, 0}, frame.size};
    if (_normalModeView) _normalModeView->setFrame(_normalFrame);
    if (_compactModeView) _compactModeView->setFrame(_normalFrame);
}

void ZNMenuControl::setCompactMode(bool compact) {
    if (compact == _compactMode) return;
    _compactMode = compact;
    _compactModeView->setHidden(!compact);
    _normalModeView->setHidden(compact);
}

void ZNMenuControl::handleCompactModeButtonTouch(ui::View& sender) {
    if (&sender != _compactModeButton.get()) return;
    performActionOnTargetsForEvent(SettingsEventCompactMode, *this);
}

void ZNMenuControl::setCompactModeImagesNamed(const std::string& name) {
    _compactModeButton->setImage(ui::StretchableImage(ui::imageNamed(name + ".png")), ui::ControlStateNormal);
    const ui::StretchableImage high(ui::imageNamed(name + "_high.png"));
    _compactModeButton->setImage(high, ui::ControlStateHighlighted);
    _compactModeButton->setImage(high, ui::ControlStateSelected);
}

void ZNMenuControl::addComponent(const std::shared_ptr<ui::View>& component) { _components.push_back(component); }

void ZNMenuControl::handleComponentsArrangement() {
    if (std::trunc(frame().size.height) == 0.0f || _levelsNeeded == 0) return;
    if (_levelsNeeded == 1) {
        float x = 0.0f;
        for (const auto& component : _components) {
            const geom::Size size = component->frame().size;
            component->setFrame({{x, 0}, size});
            // Truncating keeps the next component on a whole point: after one 290.5 wide, the next
            // starts at 290.
            x = std::trunc(x + size.width);
        }
        return;
    }
    // A level count other than 0 and 1 stacks by index, so the third component lands at y = 112.
    // The count does not limit how many are placed.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        const geom::Size size = _components[i]->frame().size;
        _components[i]->setFrame({{0, kLevelHeight * static_cast<float>(i)}, size});
    }
}

std::string ZNMenuControl::description() const {
    const geom::Rect f = frame();
    char text[160];
    // snprintf cuts the text at 159 characters plus the terminator, so a long class name shortens
    // the result instead of overrunning the buffer.
    std::snprintf(text, sizeof text, "<%s frame {{%g, %g}, {%g, %g}} compact %d levels %d>", className().c_str(),
                  double(f.origin.x), double(f.origin.y), double(f.size.width), double(f.size.height),
                  _compactMode ? 1 : 0, _levelsNeeded);
    return text;
}

}  // namespace skemo
