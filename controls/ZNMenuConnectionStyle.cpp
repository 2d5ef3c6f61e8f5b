/*
 * Offers the type, the flip and the fillet radius of connections and sends a separate event for
 * each. The handlers update the panel's field before they send, so a target reading the panel
 * during the event finds the new value. The type buttons and the stepper are linked:
 * handleStyleChange uses the tapped button's tag both for the style and for the stepper's
 * pictures, so the button list in addStyleRow and the picture list in addRadiusRow must keep the
 * same order. update copies the target's values into the fields and controls.
 */
#include "controls/ZNMenuConnectionStyle.h"

#include <cmath>

#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "platform/graphics/Image.h"

namespace skemo {

namespace {

constexpr const char* kTipKey = "ConnectionSettings";

}  // namespace

ZNMenuConnectionStyle::ZNMenuConnectionStyle(const geom::Rect& frame) : ZNMenuControl(frame) {
    setCompactModeImagesNamed("moreConnections");
    addStyleRow();
    addRadiusRow();
    addEvent(SettingsEventConnectionStyle);
    addEvent(SettingsEventFilletRadius);
    addEvent(SettingsEventConnectionFlip);
}

void ZNMenuConnectionStyle::addStyleRow() {
    ZNToolTipCenter& tips = ZNToolTipCenter::sharedCenter();
    const geom::Rect typeFrame{0, 0, 274, 46};
    _connectionStyleControl = std::make_shared<ZNSegmentedControl>(typeFrame);
    _connectionStyleControl->setTooltip(std::string("Connection Type"));
    _connectionStyleControl->setTooltipDirection(ToolTipDirectionAbove);
    tips.addToolTipObjectForKey(_connectionStyleControl, kTipKey);
    _connectionStyleControl->setSegments(4);
    _connectionStyleControl->setType(ToolbarButtonTypeConnectionType);
    // Button i stands for connection style i + 1; styles 0 and 5 cannot be chosen here.
    _connectionStyleControl->addSegmentsWithImagesAndValues(
        {"btnConnection00", "btnConnection01", "btnConnection02", "btnConnection03"},
        base::Array{base::Value(1), base::Value(2), base::Value(3), base::Value(4)});
    _connectionStyleControl->addTargetWithActionForControlEvents(
        this, [this](ui::View& button) { handleStyleChange(button); }, SettingsEventTouchUp);
    // The style is still 0 at this point, which is none of the button values 1 to 4; update brings
    // in the target's style later.
    _connectionStyleControl->selectSegmentForValue(_connectionStyle);

    _flipButton = ZNCustomButton::withImage("btnConnectionFlip.png", {typeFrame.size.width + 10.0f, 0});
    _flipButton->setTooltip(std::string("Flip"));
    _flipButton->setTooltipDirection(ToolTipDirectionAbove);
    tips.addToolTipObjectForKey(_flipButton, kTipKey);
    _flipButton->addTarget(
        this,
        [this](ui::Control&, const ui::Event*) {
            // The value starts as false, so unless setInverted has been called the first tap sends
            // true and the second false.
            _inverted = !_inverted;
            performActionOnTargetsForEvent(SettingsEventConnectionFlip, *this);
        },
        ui::ControlEventTouchUpInside);

    // The flip button starts at x 284, beyond the type buttons' 274, so the row takes the union of
    // both frames to contain it.
    auto row = ui::View::create(typeFrame.unionWith(_flipButton->frame()));
    row->addSubview(_connectionStyleControl);
    row->addSubview(_flipButton);
    normalModeView().addSubview(row);
    addComponent(row);
}

void ZNMenuConnectionStyle::addRadiusRow() {
    _connectionRadius = std::make_shared<ZNSizerControl>(
        geom::Rect{0, 0, 316, 46}, std::array<std::string, 2>{"btnRadius1_less", "btnRadius1_more"});
    _connectionRadius->setUnitName("%");
    _connectionRadius->setTooltip(std::string("Fillet Radius"));
    _connectionRadius->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_connectionRadius, kTipKey);
    _connectionRadius->setType(ToolbarButtonTypeFilletRadius);
    _connectionRadius->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            _filletRadius = static_cast<float>(_connectionRadius->value());
            performActionOnTargetsForEvent(SettingsEventFilletRadius, *this);
        },
        SettingsEventTouchUp);
    // The limits are in the radius's own unit and not in percent; from 0 to 150 in steps of 5
    // there are 30 steps.
    _connectionRadius->setMin(0);
    _connectionRadius->setMax(kMaximumRadius);
    _connectionRadius->setStep(5);
    // The pictures of each type button's corners, by the button's index.
    _connectionRadius->setExtraImages({{"btnRadius1_less", "btnRadius1_more"},
                                       {"btnRadius2&3_less", "btnRadius2&3_more"},
                                       {"btnRadius2&3_less", "btnRadius2&3_more"},
                                       {"btnRadius4_less", "btnRadius4_more"}});
    // The radius row stays in view in compact mode, so it goes on the panel itself.
    auto row = ui::View::create({0, 0, 316, 46});
    row->addSubview(_connectionRadius);
    addSubview(row);
    addComponent(row);
}

// The third button has tag 2: it gives style 3 and the picture pair at index 2, which looks the
// same as the second button's pair.
void ZNMenuConnectionStyle::handleStyleChange(ui::View& button) {
    _connectionStyle = button.tag() + 1;
    _connectionRadius->changeButtonImagesForTag(static_cast<std::size_t>(button.tag()));
    performActionOnTargetsForEvent(SettingsEventConnectionStyle, *this);
}

void ZNMenuConnectionStyle::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = targetForMenu(*this);
    if (target == nullptr) return;
    // A style that has no button, such as 0 or 5, is stored all the same, so connectionStyle()
    // reports what the target has. A value the target does not give leaves field and control
    // alone.
    if (auto style = target->connectionStyle()) {
        _connectionStyle = *style;
        _connectionStyleControl->selectSegmentForValue(_connectionStyle);
    }
    if (auto radius = target->filletRadius()) {
        _filletRadius = *radius;
        // The stepper takes whole numbers: a radius of 12.7 is set there as 12 while _filletRadius
        // keeps 12.7. The fraction is lost only when the stepper is used, as its value then
        // replaces the field.
        _connectionRadius->setValue(static_cast<int>(std::trunc(_filletRadius)));
    }
}

}  // namespace skemo
