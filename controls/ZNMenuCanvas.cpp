/*
 * Builds the canvas panel, with three switches in one row and a strip of canvas sizes with a
 * rotate button in the other, and reports their use as settings events. switchAction() serves all
 * four buttons and sizeValueChanged() the strip; each changes the panel's own state first and then
 * sends the event, so listeners can read the result from the panel. update() goes the opposite
 * way, copying the target's settings into the same state and showing them without sending
 * anything. Strip positions double as indices into kCanvasSizeChoices, so the two must keep the
 * same order.
 */
#include "controls/ZNMenuCanvas.h"

#include <cstdio>

#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "platform/graphics/Image.h"

namespace skemo {

namespace {

// The three switches, the size strip and the rotate button are all registered with the tooltip
// center under this one key.
constexpr const char* kTipKey = "CanvasSettings";

// A switch of the panel: its three pictures, no darkening, a tooltip, registered with the tips.
std::shared_ptr<ZNCustomButton> switchButton(const std::string& name, std::uint32_t type, const char* tip,
                                             std::uint32_t direction) {
    auto button = ZNCustomButton::withImageBase(name, type);
    button->setImage(ui::StretchableImage(ui::imageNamed(name + "_over.png")), ui::ControlStateSelected);
    button->setTooltip(std::string(tip));
    button->setTooltipDirection(direction);
    return button;
}

}  // namespace

ZNMenuCanvas::ZNMenuCanvas(const geom::Rect& frame) : ZNMenuControl(frame) {
    setCompactModeImagesNamed("moreGlobal");
    ZNToolTipCenter& tips = ZNToolTipCenter::sharedCenter();

    // The three switches in one row, 12 points apart.
    _snap = switchButton("snap", ToolbarButtonTypeSnap, "Snap", ToolTipDirectionNone);
    _grid = switchButton("grid", ToolbarButtonTypeNone, "Snap, Grid and Recognition", ToolTipDirectionAbove);
    _recognition = switchButton("recognition", ToolbarButtonTypeRecognition, "Recognition", ToolTipDirectionNone);
    float x = 0.0f;
    auto switches = ui::View::create();
    geom::Rect row{0, 0, 0, 0};
    // With buttons 50 wide the left edges are 0, 62 and 124. The row's width comes from the last
    // right edge, 174, not from x, so it has no trailing gap. Its height is that of the tallest
    // button.
    for (const auto& button : {_snap, _grid, _recognition}) {
        button->setFrame({{x, 0}, button->frame().size});
        x += button->frame().size.width + 12.0f;
        row.size = {button->frame().maxX(), std::max(row.size.height, button->frame().size.height)};
        // A raw pointer, since a shared one in the button's own handler would keep the button
        // alive for good. The panel's member owns it.
        ZNCustomButton* raw = button.get();
        button->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { switchAction(*raw); }, ui::ControlEventTouchUpInside);
        switches->addSubview(button);
        tips.addToolTipObjectForKey(button, kTipKey);
    }
    switches->setFrame(row);
    normalModeView().addSubview(switches);
    addComponent(switches);

    _sizes = ZNCenteringScrollView::create({0, 0, 270, 46});
    _sizes->setTooltip(std::string("Canvas Size"));
    _sizes->setTooltipDirection(ToolTipDirectionAbove);
    tips.addToolTipObjectForKey(_sizes, kTipKey);
    _sizes->setItemsOffset(5);
    _sizes->addTargetWithActionForControlEvents(
        this, [this](ui::View&) { sizeValueChanged(); }, SettingsEventValueChanged);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kCanvasSizeChoices.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "canvasSize_0%zu.png", i);
        // A picture that does not exist would shift every item after it off its size: the list is built only
        // from pictures that are there, and the resources ship all ten.
        if (ui::imageNamed(name)) names.emplace_back(name);
    }
    _sizes->addItems(names);

    _rotate = ZNCustomButton::withImageBase("btnSwapOrientation", ToolbarButtonTypeNone);
    // The strip ends at 270, so the button starts at 264, overlapping it by 6 points, and ends at
    // 312, within the 318 of the row.
    _rotate->setFrame({_sizes->frame().maxX() - 6.0f, 0, 48, 46});
    _rotate->setTooltip(std::string("Rotate"));
    _rotate->setTooltipDirection(ToolTipDirectionAbove);
    tips.addToolTipObjectForKey(_rotate, kTipKey);
    _rotate->addTarget(
        this, [this](ui::Control&, const ui::Event*) { switchAction(*_rotate); }, ui::ControlEventTouchUpInside);
    auto sizeRow = ui::View::create({0, 0, 318, 46});
    sizeRow->addSubview(_sizes);
    sizeRow->addSubview(_rotate);
    normalModeView().addSubview(sizeRow);
    addComponent(sizeRow);

    for (std::uint32_t event : {SettingsEventCanvasSize, SettingsEventCanvasAutoSize, SettingsEventCanvasOrientation,
                                SettingsEventSnap, SettingsEventRecognition, SettingsEventGrid}) {
        addEvent(event);
    }
}

void ZNMenuCanvas::switchAction(ZNCustomButton& button) {
    if (&button == _rotate.get()) {
        // The automatic size has no orientation to swap, so the button does nothing while it is
        // chosen.
        if (_canvasSizeIndex == kAutomaticSizeIndex) return;
        // The right side is built completely from the old size before it is assigned, so no
        // temporary is needed: 768 by 1024 becomes 1024 by 768. The index stays, because a listed
        // size stands for both orientations.
        _canvasSize = {_canvasSize.height, _canvasSize.width};
        performActionOnTargetsForEvent(SettingsEventCanvasOrientation, *this);
        return;
    }
    // Snap is the default, and the other two switches replace both flag and event. The pair must
    // match, since the flag chosen here is flipped, shown on the button and then announced by that
    // event.
    bool* flag = &_snapOn;
    std::uint32_t event = SettingsEventSnap;
    if (&button == _recognition.get()) {
        flag = &_recognitionOn;
        event = SettingsEventRecognition;
    } else if (&button == _grid.get()) {
        flag = &_gridOn;
        event = SettingsEventGrid;
    }
    *flag = !*flag;
    button.setSelected(*flag);
    performActionOnTargetsForEvent(event, *this);
}

void ZNMenuCanvas::sizeValueChanged() {
    const int chosen = _sizes->selectedOption();
    // The strip's answer is checked at both ends because it is used directly as an array index.
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= kCanvasSizeChoices.size()) return;
    _canvasSizeIndex = static_cast<std::size_t>(chosen);
    _canvasSize = kCanvasSizeChoices[_canvasSizeIndex].size;
    // The automatic entry has an event of its own, though _canvasSize takes the size listed for it
    // like that of the others.
    performActionOnTargetsForEvent(
        _canvasSizeIndex == kAutomaticSizeIndex ? SettingsEventCanvasAutoSize : SettingsEventCanvasSize, *this);
}

// Keeps the size as given, not as listed, so the orientation is not lost: if 768 by 1024 is
// listed, 1024 by 768 finds that entry through the swapped test, while _canvasSize stays 1024 by
// 768. The first match wins, and a size that is not listed selects the automatic entry.
void ZNMenuCanvas::selectIndexForCanvasSize(geom::Size size) {
    _canvasSize = size;
    _canvasSizeIndex = kAutomaticSizeIndex;
    for (std::size_t i = 0; i < kCanvasSizeChoices.size(); ++i) {
        const geom::Size listed = kCanvasSizeChoices[i].size;
        if (listed == size || (listed.width == size.height && listed.height == size.width)) {
            _canvasSizeIndex = i;
            break;
        }
    }
    _sizes->setSelectedOption(static_cast<int>(_canvasSizeIndex));
}

// Without a target the panel keeps its state.
void ZNMenuCanvas::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = targetForMenu(*this);
    if (target == nullptr) return;
    if (auto size = target->canvasSize()) selectIndexForCanvasSize(*size);
    // This and the tests below ask whether the target has an answer, not whether it is true. An
    // answer of false is stored, while a missing one leaves the last known flag, which the button
    // then shows.
    if (auto on = target->canvasSnapping()) _snapOn = *on;
    if (auto on = target->shapeRecognition()) _recognitionOn = *on;
    if (auto on = target->showGrid()) _gridOn = *on;
    _snap->setSelected(_snapOn);
    _recognition->setSelected(_recognitionOn);
    _grid->setSelected(_gridOn);
}

}  // namespace skemo
