/*
 * Edits the width and the dash style of a stroke, each through a row built at construction. A
 * user's change flows outwards: the control's action copies the new value into the panel and then
 * notifies the targets. update() runs the other way, from the settings target into the fields and
 * the controls. setStrokeSize and setStrokeStyle change just the fields.
 */
#include "controls/ZNMenuStroke.h"

#include <cmath>
#include <cstdio>

#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "platform/graphics/Image.h"

namespace skemo {

namespace {

constexpr const char* kTipKey = "StrokeSettings";

}  // namespace

ZNMenuStroke::ZNMenuStroke(const geom::Rect& frame) : ZNMenuControl(frame) {
    setCompactModeImagesNamed("moreStroke");
    // The order of these two calls is the row order: when stacked, the width row gets y = 0 and
    // the style row y = 56.
    addSizeControl();
    addStyleControl();
    addEvent(SettingsEventLineWidth);
    addEvent(SettingsEventDashStyle);
}

void ZNMenuStroke::addSizeControl() {
    _sizeControl = std::make_shared<ZNSizerControl>(geom::Rect{0, 0, 316, 46},
                                                    std::array<std::string, 2>{"btnStrokeSmaller", "btnStrokeBigger"});
    _sizeControl->setTooltip(std::string("Stroke Weight"));
    _sizeControl->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_sizeControl, kTipKey);
    _sizeControl->setType(ToolbarButtonTypeStrokeWidth);
    _sizeControl->setMin(1);
    _sizeControl->setMax(24);
    _sizeControl->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            // Stored before the event goes out, so a target that reads strokeSize() in its action
            // gets the new width.
            _strokeSize = _sizeControl->value();
            performActionOnTargetsForEvent(SettingsEventLineWidth, *this);
        },
        SettingsEventTouchUp);
    auto row = ui::View::create({0, 0, 316, 46});
    row->addSubview(_sizeControl);
    normalModeView().addSubview(row);
    // The wrapping row is what the arrangement moves; the stepper keeps its place inside it.
    addComponent(row);
}

void ZNMenuStroke::addStyleControl() {
    _strokeStyleContent = ZNCenteringScrollView::create({0, 0, 316, 46});
    _strokeStyleContent->setTooltip(std::string("Stroke Type"));
    _strokeStyleContent->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_strokeStyleContent, kTipKey);
    _strokeStyleContent->setItemsOffset(5);
    _strokeStyleContent->setOffsetY(3);
    _strokeStyleContent->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            _strokeStyle = _strokeStyleContent->selectedOption();
            performActionOnTargetsForEvent(SettingsEventDashStyle, *this);
        },
        SettingsEventValueChanged);
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "dash_0%d.png", i);
        // A picture that does not load is left out; the names tried run from dash_00.png to
        // dash_07.png.
        if (ui::imageNamed(name)) names.emplace_back(name);
    }
    _strokeStyleContent->addItems(names);
    auto row = ui::View::create(_strokeStyleContent->frame());
    row->addSubview(_strokeStyleContent);
    normalModeView().addSubview(row);
    addComponent(row);
}

void ZNMenuStroke::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = targetForMenu(*this);
    if (target == nullptr) return;
    // Width and style are handled separately: a missing one leaves its field and control as they
    // were.
    if (auto width = target->lineWidth()) {
        // The stepper is given whole points, so 3.7 becomes 3.
        _strokeSize = static_cast<int>(std::trunc(*width));
        _sizeControl->setValue(_strokeSize);
    }
    if (auto dash = target->dashStyle()) {
        // A stored style no picture stands for is kept; the chooser then selects nothing and moves nothing.
        _strokeStyle = *dash;
        _strokeStyleContent->setSelectedOption(_strokeStyle);
        _strokeStyleContent->setSelectedOption(_strokeStyle, true);
    }
}

}  // namespace skemo
