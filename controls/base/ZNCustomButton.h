#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "help/tooltips/ZNToolTipCarrier.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"

namespace ui {
class ActionSheet;
class PopoverController;
}  // namespace ui

namespace skemo {

class MainObject;

// The one button class of the application: a custom button with a type code from ToolbarButtonType, a toggle
// flag, a payload value (a colour swatch's colour, a background button's background), and a tooltip. It
// remembers the first picture it is given for the normal state and shows the highlighted picture while selected.
class ZNCustomButton : public ui::Button, public ZNToolTipCarrier {
public:
    explicit ZNCustomButton(const geom::Rect& frame = {});
    static std::shared_ptr<ZNCustomButton> create(const geom::Rect& frame = {}) {
        return std::make_shared<ZNCustomButton>(frame);
    }
    // A button of the type with "NAME.png" for the normal state and "NAME_high.png" for the highlighted and
    // the selected states, as large as its normal picture. An empty name gives no pictures.
    static std::shared_ptr<ZNCustomButton> withImageBase(const std::string& name, std::uint32_t type,
                                                         geom::Point origin = {});
    // A button with only a normal picture ("NAME.png" in full), as large as the picture, darkened while pressed.
    static std::shared_ptr<ZNCustomButton> withImage(const std::string& fileName, geom::Point origin = {});
    std::string className() const override { return "ZNCustomButton"; }

    // "NAME.png" for the normal state and "NAME_high.png" for the highlighted one, and for the selected one too
    // when asked.
    void setImagesNamed(const std::string& name, bool forSelectedToo = true);
    // Also remembers the first picture given for the normal state; later ones are shown but not remembered.
    void setImage(const ui::StretchableImage& image, unsigned state = ui::ControlStateNormal);
    // Selecting shows the highlighted picture as the normal one; unselecting puts the first one back.
    void setSelected(bool selected) override;
    void drawRect(const geom::Rect& rect, gfx::Context& context) override;

    // The recording-level bar of the record button, from the state's audio meter difference.
    void drawAudioMeterInContext(gfx::Context& context) const;
    // The state the record button reads its meter from; the selection overlay sets it. Without one no bar shows.
    void setMainObject(const MainObject* state) { _state = state; }

    const base::Value& value() const { return _value; }
    void setValue(base::Value value) { _value = std::move(value); }
    const ui::StretchableImage& normalStateImage() const { return _normalStateImage; }
    std::uint32_t type() const { return _type; }
    void setType(std::uint32_t type) { _type = type; }
    bool toggle() const { return _toggle; }
    void setToggle(bool toggle) { _toggle = toggle; }
    const std::optional<std::string>& tooltip() const override { return _tooltip; }
    void setTooltip(std::optional<std::string> tooltip) { _tooltip = std::move(tooltip); }
    std::uint32_t tooltipDirection() const override { return _tooltipDirection; }
    void setTooltipDirection(std::uint32_t direction) { _tooltipDirection = direction; }

    // The rectangle the bar fills for a button of that size and meter difference; nothing when it is not drawn.
    static std::optional<geom::Rect> audioMeterRect(geom::Size size, float difference);
    // The button's frame in the view's coordinates, moved 15 points right and down and 10 wide when it lies
    // within 70 points of the view's right edge and above y 100, where a sheet would otherwise cover it.
    static geom::Rect actionSheetAnchor(const ZNCustomButton& button, const ui::View& view);

private:
    base::Value _value;
    std::uint32_t _type = 0;
    bool _toggle = false;
    ui::StretchableImage _normalStateImage;
    std::optional<std::string> _tooltip;
    std::uint32_t _tooltipDirection = 0;
    bool _initialized = false;
    const MainObject* _state = nullptr;
};

// Presents the popover from the button's frame, converted from the button's superview into the view. Nothing
// with a missing button or view.
void presentPopoverFromCustomButton(ui::PopoverController& popover, const ZNCustomButton* button, ui::View* view,
                                    unsigned permittedArrowDirections, bool animated);
// Shows the sheet from the button's anchor (ZNCustomButton::actionSheetAnchor). Nothing with a missing button or
// view.
void showActionSheetFromCustomButton(ui::ActionSheet& sheet, const ZNCustomButton* button, ui::View* view,
                                     bool animated);

}  // namespace skemo
