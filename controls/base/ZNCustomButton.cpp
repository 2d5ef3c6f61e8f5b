/*
 * Builds picture buttons and swaps their pictures as they are selected; a button of the record
 * type also paints a level bar over itself. The factories load the pictures through setImage and
 * then take the frame's size from the normal one, so pictures have to come before the frame.
 * setImage keeps the first normal picture, and setSelected relies on it to undo the swap. drawRect
 * reads the level from a MainObject that the button only points to and does not own. The two free
 * functions place a popover or a sheet by the button's frame.
 */
#include "controls/base/ZNCustomButton.h"

#include "controls/base/ToolbarButtonType.h"
#include "model/ColorStrings.h"
#include "model/MainObject.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/PopoverController.h"

namespace skemo {

ZNCustomButton::ZNCustomButton(const geom::Rect& frame) : ui::Button(frame) {}

std::shared_ptr<ZNCustomButton> ZNCustomButton::withImageBase(const std::string& name, std::uint32_t type,
                                                              geom::Point origin) {
    auto button = create();
    button->setType(type);
    // The highlighted picture shows the press, so the platform's own change to the picture is
    // turned off.
    button->setAdjustsImageWhenHighlighted(false);
    geom::Size size{};
    if (!name.empty()) {
        button->setImagesNamed(name);
        const auto normal = button->imageForState(ui::ControlStateNormal).image;
        // With no normal picture the frame stays zero by zero at the origin.
        if (normal) size = normal->size();
    }
    button->setFrame({origin, size});
    return button;
}

std::shared_ptr<ZNCustomButton> ZNCustomButton::withImage(const std::string& fileName, geom::Point origin) {
    auto button = create();
    button->setImage(ui::StretchableImage(ui::imageNamed(fileName)), ui::ControlStateNormal);
    const auto normal = button->imageForState(ui::ControlStateNormal).image;
    button->setFrame({origin, normal ? normal->size() : geom::Size{}});
    return button;
}

void ZNCustomButton::setImagesNamed(const std::string& name, bool forSelectedToo) {
    const ui::StretchableImage high(ui::imageNamed(name + "_high.png"));
    setImage(ui::StretchableImage(ui::imageNamed(name + ".png")), ui::ControlStateNormal);
    setImage(high, ui::ControlStateHighlighted);
    if (forSelectedToo) setImage(high, ui::ControlStateSelected);
}

void ZNCustomButton::setImage(const ui::StretchableImage& image, unsigned state) {
    ui::Button::setImage(image, state);
    if (state == ui::ControlStateNormal && !_initialized) {
        _normalStateImage = image;
        _initialized = true;
    }
}

void ZNCustomButton::setSelected(bool selected) {
    ui::Button::setSelected(selected);
    if (selected) {
        // The base class is called directly so that the swapped-in picture is not remembered as
        // the first normal one, as it would be on a button that has none yet.
        ui::Button::setImage(imageForState(ui::ControlStateHighlighted), ui::ControlStateNormal);
    } else {
        ui::Button::setImage(_normalStateImage, ui::ControlStateNormal);
    }
}

void ZNCustomButton::drawRect(const geom::Rect& rect, gfx::Context& context) {
    ui::Button::drawRect(rect, context);
    if (_type == ToolbarButtonTypeRecord && !_toggle) drawAudioMeterInContext(context);
}

std::optional<geom::Rect> ZNCustomButton::audioMeterRect(geom::Size size, float d) {
    const float h = size.height;
    // The bottom edge stays at h - 25 and the bar grows upwards. A button 60 by 80 with d = 20
    // gives y 27.5, width 31 and height 27.5; once d passes h - 35.5, here 44.5, the bar stops at
    // y 3 with height 52.
    geom::Rect bar{14.5f, h - 32.5f - d, size.width - 29.0f, d + 7.5f};
    if (bar.size.height > h - 28.0f || bar.origin.y < 3.0f) {
        bar.origin.y = 3.0f;
        bar.size.height = h - 28.0f;
    }
    // A difference under 2.5 leaves the bar lower than 10 points, so it is not drawn; a button
    // lower than 38 points has no room for one.
    if (bar.size.height < 10.0f || d == 0.0f) return std::nullopt;
    return bar;
}

void ZNCustomButton::drawAudioMeterInContext(gfx::Context& context) const {
    if (_state == nullptr) return;
    const auto bar = audioMeterRect(bounds().size, _state->audioMeterDiff());
    if (!bar) return;
    const gfx::Color red = colorWithRGBHex(0xBE1D2D);
    // A rounded rectangle of four arcs, from the middle of the left edge.
    const geom::Rect r = *bar;
    gfx::Path outline;
    outline.moveToPoint({r.minX(), r.midY()});
    outline.addArcToPoint({r.minX(), r.minY()}, {r.midX(), r.minY()}, 5.5f);
    outline.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.midY()}, 5.5f);
    outline.addArcToPoint({r.maxX(), r.maxY()}, {r.midX(), r.maxY()}, 5.5f);
    outline.addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.midY()}, 5.5f);
    outline.closeSubpath();
    const gfx::SavedState saved(context);
    context.setLineWidth(1.0f);
    context.setStrokeColor(red);
    context.setFillColor(red);
    context.fillPath(outline);
    context.strokePath(outline);
}

geom::Rect ZNCustomButton::actionSheetAnchor(const ZNCustomButton& button, const ui::View& view) {
    const ui::View* from = button.superview();
    geom::Rect rect = from != nullptr ? from->convertRectToView(button.frame(), &view) : button.frame();
    // In a view 320 wide, a 40 by 40 button at (270, 20) leaves 10 points on its right and ends at
    // y 60, so the anchor becomes (285, 35), 10 wide and still 40 high.
    if (view.bounds().size.width - rect.maxX() < 70.0f && rect.maxY() < 100.0f) {
        rect.origin.x += 15.0f;
        rect.origin.y += 15.0f;
        rect.size.width = 10.0f;
    }
    return rect;
}

void presentPopoverFromCustomButton(ui::PopoverController& popover, const ZNCustomButton* button, ui::View* view,
                                    unsigned permittedArrowDirections, bool animated) {
    if (button == nullptr || view == nullptr) return;
    const ui::View* from = button->superview();
    // Unlike the sheet, the popover gets the unshifted frame, even near the view's right edge.
    const geom::Rect rect = from != nullptr ? from->convertRectToView(button->frame(), view) : button->frame();
    popover.presentPopoverFromRect(rect, view, permittedArrowDirections, animated);
}

void showActionSheetFromCustomButton(ui::ActionSheet& sheet, const ZNCustomButton* button, ui::View* view,
                                     bool animated) {
    if (button == nullptr || view == nullptr) return;
    sheet.showFromRect(ZNCustomButton::actionSheetAnchor(*button, *view), view, animated);
}

}  // namespace skemo
