// The settings bar's handlers: each reads the new value from the panel that sent it and applies it to the
// selection or to the drawing defaults; canvas and background changes go to the application state and the editor.

#include "controls/SettingsController.h"
#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNMenuBackgrounds.h"
#include "controls/ZNMenuCanvas.h"
#include "controls/ZNMenuColorPicker.h"
#include "controls/ZNMenuConnectionHeads.h"
#include "controls/ZNMenuConnectionStyle.h"
#include "controls/ZNMenuStroke.h"
#include "controls/ZNMenuText.h"
#include "controls/base/SettingsEvent.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "model/ColorObject.h"
#include "model/ZNBackground.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNStyle.h"

namespace skemo {

namespace {

// The size that stands for automatic sizing: the auto-size switch sets it, and choosing exactly
// this size by hand turns auto-size on as well.
constexpr geom::Size kAutoSize{1024, 1024};

// The menu kind, opacity and value of the colour or opacity panel that sent an event.
SettingsController::ColorInput colorInput(ZNMenuControl& panel) {
    // The panel's real class decides what can be read. A slider has an opacity but no palette
    // value, so its value stays empty and the colour, shadow and gradient handlers find no object
    // in it.
    if (auto* picker = dynamic_cast<ZNMenuColorPicker*>(&panel)) {
        return {picker->activeMenu(), picker->valueAlpha(), picker->value()};
    }
    if (auto* slider = dynamic_cast<ZNMenuAlphaSlider*>(&panel))
        return {slider->activeMenu(), slider->valueAlpha(), {}};
    return {};
}

// Start and stop of an opacity drag both take their key from here, so the two match for a given
// menu. The null for other menus makes both handlers do nothing.
const char* manipulationKey(std::uint32_t menu) {
    switch (menu) {
        case 1:
            return "fillAlpha";
        case 2:
            return "strokeColor";
        case 3:
            return "textColor";
        default:
            return nullptr;
    }
}

}  // namespace

// Connects each listed event to its handler through one closure shape. The panel is read when the
// event fires, not when it is connected, so the handler gets the menu, opacity and value of that
// moment.
void SettingsController::listenToColors(ZNMenuControl& panel, const std::vector<std::uint32_t>& events) {
    using Handler = void (SettingsController::*)(ZNMenuControl&, const ColorInput&);
    for (std::uint32_t event : events) {
        Handler handler = nullptr;
        switch (event) {
            case SettingsEventColor:
                handler = &SettingsController::handleColorValueChanged;
                break;
            case SettingsEventAlphaBegan:
                handler = &SettingsController::handleAlphaValueChangeBegan;
                break;
            case SettingsEventAlphaChanged:
                handler = &SettingsController::handleAlphaValueChanged;
                break;
            case SettingsEventAlphaEnded:
                handler = &SettingsController::handleAlphaValueChangeEnded;
                break;
            case SettingsEventShadow:
                handler = &SettingsController::handleShadowValueChanged;
                break;
            case SettingsEventGradient:
                handler = &SettingsController::handleGradientValueChanged;
                break;
            default:
                // An event without a handler is skipped, so no null member pointer is ever
                // connected.
                continue;
        }
        auto* sender = &panel;
        panel.addTargetWithActionForControlEvents(
            this, [this, sender, handler](ui::View&) { (this->*handler)(*sender, colorInput(*sender)); }, event);
    }
}

// ---- Canvas

void SettingsController::handleCanvasSnapChange(ZNMenuCanvas& panel) {
    // For the canvas panel receiverForMenu() gives the application state even while items are
    // selected. The delegate is told after the value is stored, so it can read the new one; the
    // recognition and grid handlers keep the same order.
    receiverForMenu(panel).setCanvasSnapping(panel.snapOn());
    _delegate.updateGlobalSwitches();
}

void SettingsController::handleCanvasRecognitionChange(ZNMenuCanvas& panel) {
    receiverForMenu(panel).setShapeRecognition(panel.recognitionOn());
    _delegate.updateGlobalSwitches();
}

void SettingsController::handleCanvasGridChange(ZNMenuCanvas& panel) {
    receiverForMenu(panel).setShowGrid(panel.gridOn());
    _delegate.updateGlobalSwitches();
}

void SettingsController::handleCanvasSizeChange(ZNMenuCanvas& panel) {
    const geom::Size size = panel.canvasSize();
    auto& target = receiverForMenu(panel);
    target.setCanvasMinimumSize(size);
    target.setCanvasSize(size);
    // Auto-size follows from the size itself: 1024 x 1024 turns it on, while 1024 x 768 turns it
    // off.
    target.setCanvasAutoSizeOn(size == kAutoSize);
    _delegate.setStageContentMode(1, true);
}

// The panel's own size is not read here; minimum and actual size both become the automatic size.
void SettingsController::handleCanvasAutoSizeOnChange(ZNMenuCanvas& panel) {
    auto& target = receiverForMenu(panel);
    target.setCanvasMinimumSize(kAutoSize);
    target.setCanvasSize(kAutoSize);
    target.setCanvasAutoSizeOn(true);
    _delegate.setStageContentMode(1, true);
}

// Unlike a size change, turning the canvas leaves the auto-size switch as it was. Only a width
// below the height is announced as portrait, so a square canvas counts as landscape.
void SettingsController::handleCanvasOrientationChange(ZNMenuCanvas& panel) {
    const geom::Size size = panel.canvasSize();
    auto& target = receiverForMenu(panel);
    target.setCanvasMinimumSize(size);
    target.setCanvasSize(size);
    _delegate.setStageContentMode(1, true);
    base::Dictionary info;
    info["Message"] = base::Value(std::string(size.width < size.height ? "Portrait" : "Landscape"));
    _center.post(CanvasOrientationChangeNotification, base::Value(), std::move(info));
}

void SettingsController::handleBackgroundChange(ZNMenuBackgrounds& panel) {
    const std::shared_ptr<ZNBackground> background = panel.value();
    if (!background) return;
    // A bundled picture, or one chosen with no document open, keeps its filename. If saving gives
    // no path, the old filename stays and the background is still applied.
    if (_delegate.hasOpenDocument() && !background->bundledWithApp()) {
        // The user's own picture must live in the document, or the background is lost with the picker's file.
        if (auto path = _delegate.saveBackgroundToFile(background->image())) background->setFilename(*path);
    }
    // This comes after the filename is set, so the delegate receives a background that already
    // names the document's file.
    _delegate.changeCanvasBackground(background);
}

// ---- Connections

void SettingsController::handleConnectionStyleChange(ZNMenuConnectionStyle& panel) {
    // This and the handlers below for connections, stroke and text change the selection when there
    // is one, and otherwise the defaults for what is drawn next; receiverForMenu() makes that
    // choice for each event.
    receiverForMenu(panel).setConnectionStyle(panel.connectionStyle());
}

void SettingsController::handleConnectionRadiusChange(ZNMenuConnectionStyle& panel) {
    receiverForMenu(panel).setFilletRadius(panel.filletRadius());
}

void SettingsController::handleConnectionFlip(ZNMenuConnectionStyle& panel) {
    // The defaults have no inversion, so a flip with nothing selected changes nothing.
    receiverForMenu(panel).setConnectionInverted(panel.inverted());
}

void SettingsController::handleConnectionTailChange(ZNMenuConnectionHeads& panel) {
    receiverForMenu(panel).setTailArrowStyle(panel.tailArrowStyle());
}

void SettingsController::handleConnectionHeadChange(ZNMenuConnectionHeads& panel) {
    receiverForMenu(panel).setHeadArrowStyle(panel.headArrowStyle());
}

// ---- Stroke and text

void SettingsController::handleLineWidthValueChanged(ZNMenuStroke& panel) {
    receiverForMenu(panel).setLineWidth(static_cast<float>(panel.strokeSize()));
}

void SettingsController::handleStrokeStyleChange(ZNMenuStroke& panel) {
    receiverForMenu(panel).setDashStyle(panel.strokeStyle());
}

void SettingsController::handleTextSizeChange(ZNMenuText& panel) {
    receiverForMenu(panel).setFontSize(panel.fontSize());
}

void SettingsController::handleTextAlignmentChange(ZNMenuText& panel) {
    receiverForMenu(panel).setTextAlignment(panel.textAlign());
}

void SettingsController::handleFontChange(ZNMenuText& panel) { receiverForMenu(panel).setFontName(panel.fontName()); }

// ---- Colours, opacity, shadows and gradients

void SettingsController::handleColorValueChanged(ZNMenuControl& panel, const ColorInput& input) {
    // A value of another class, or a menu outside 1 to 3, is dropped before a receiver is asked
    // for.
    const auto colorObject = input.value.asObject<ColorObject>();
    if (!colorObject || input.menu < 1 || input.menu > 3) return;
    gfx::Color color = colorObject->color();
    auto& target = receiverForMenu(panel);
    // With a fill opacity of 0.5, an opaque colour keeps 0.5 and a colour of alpha 0.3 sets 0.3.
    // With an opacity of 0 an opaque colour sets 1, or the new fill would stay invisible.
    if (input.menu == 1) {
        // The fill opacity is held apart from the colour: an opaque palette colour keeps the opacity set.
        if (color.alpha() < 1.0f || target.fillAlpha() == 0.0f) target.setFillAlpha(color.alpha());
        target.setFillColor(color);
        return;
    }
    // Stroke and text carry their opacity inside the colour. An opaque pick takes the panel's
    // opacity, say 0.4; a translucent pick keeps its own, and a panel opacity of 0 is ignored so
    // that the pick can be seen.
    if (color.alpha() == 1.0f && input.alpha > 0.0f) color = color.withAlpha(input.alpha);
    if (input.menu == 3) {
        target.setTextColor(color);
    } else {
        target.setStrokeColor(color);
    }
}

// Runs for each step of a drag, between the began and ended handlers that open and close the
// manipulation under the menu's key.
void SettingsController::handleAlphaValueChanged(ZNMenuControl& panel, const ColorInput& input) {
    auto& target = receiverForMenu(panel);
    switch (input.menu) {
        case 1:
            target.setFillAlpha(input.alpha);
            break;
        case 2:
            target.setStrokeAlpha(input.alpha);
            break;
        case 3:
            target.setTextAlpha(input.alpha);
            break;
        default:
            break;
    }
}

void SettingsController::handleAlphaValueChangeBegan(ZNMenuControl& panel, const ColorInput& input) {
    if (const char* key = manipulationKey(input.menu)) receiverForMenu(panel).startManipulationForKey(key);
}

void SettingsController::handleAlphaValueChangeEnded(ZNMenuControl& panel, const ColorInput& input) {
    if (const char* key = manipulationKey(input.menu)) receiverForMenu(panel).stopManipulationForKey(key);
}

void SettingsController::handleShadowValueChanged(ZNMenuControl& panel, const ColorInput& input) {
    if (input.menu < 1 || input.menu > 3) return;
    // A nil value is the palette's "no shadow".
    const auto shadow = input.value.asObject<ZNShadow>();
    auto& target = receiverForMenu(panel);
    const bool text = input.menu == 3;
    // The receiver's setter is tried first and its true result ends the work. On false the shadow
    // goes in through a whole style instead.
    if (text ? target.setTextShadow(shadow) : target.setFillShadow(shadow)) return;
    // The style is copied before it is changed, so the one the receiver holds is not altered
    // behind its back; a receiver without a style gets a new one.
    const auto held = target.style();
    auto style = held ? held->copy() : std::make_shared<ZNStyle>();
    if (text) {
        style->setTextShadow(shadow);
    } else {
        style->setFillShadow(shadow);
    }
    target.setStyle(style);
}

void SettingsController::handleGradientValueChanged(ZNMenuControl& panel, const ColorInput& input) {
    if (input.menu != 1) return;
    const auto gradient = input.value.asObject<ZNGradient>();
    if (!gradient) return;
    auto& target = receiverForMenu(panel);
    // Read before the gradient goes in, so that the opacity in use carries over to it. An opacity
    // of 0 becomes 1, as the gradient could not be seen otherwise.
    const float alpha = target.fillAlpha() == 0.0f ? 1.0f : target.fillAlpha();
    if (target.setFillGradient(gradient)) {
        // The style is asked for again after the setter, because the opacity belongs on the
        // gradient the receiver now holds. Either link may be null, and then no opacity is set.
        if (const auto style = target.style(); style && style->fillGradient()) style->fillGradient()->setAlpha(alpha);
        return;
    }
    const auto held = target.style();
    auto style = held ? held->copy() : std::make_shared<ZNStyle>();
    style->setFillGradient(gradient);
    if (style->fillGradient()) style->fillGradient()->setAlpha(alpha);
    target.setStyle(style);
}

}  // namespace skemo
