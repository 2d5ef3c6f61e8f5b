/*
 * Builds the editor's lower bar from two constant tables and keeps its buttons in step with
 * MainObject's switches, the editor mode and the current document's undo manager. The constructor
 * makes the views, registers the observers and ends with update(), which reads all three sources
 * once; later changes arrive through notifications, taps and further update() calls. A tap on a
 * mode button moves the selection before the delegate hears of it, and a tap on a quick switch
 * writes to MainObject before the delegate is told. Both tap handlers work without a delegate.
 */
#include "controls/ToolbarBottom.h"

#include <cmath>
#include <optional>

#include "controls/base/ToolbarButtonType.h"
#include "editor/services/ToolbarDelegate.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/ItemDocument.h"
#include "model/MainObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace skemo {

namespace {

// The tips of the four bar buttons are registered under this key; the quick switches register
// none.
constexpr const char* kTipKey = "ToolbarBottom";

struct BarButton {
    // Serves both as the button's type, by which buttonForType finds it, and as its view tag.
    std::uint32_t type;
    const char* image;
    const char* tip;
    // buttonClicked moves the selection only for a button that has this set, so undo and redo are
    // never selected by a tap.
    bool toggle;
};

// Row order becomes the order of _buttons. The constructor places each row by a switch on its
// type, and redo is handled by the default case, so a new row without a case of its own would land
// hidden in the top right corner on top of redo.
constexpr BarButton kBarButtons[] = {
    {ToolbarButtonTypePencil, "pencil", "Pencil", true},
    {ToolbarButtonTypeSelect, "select", "Select", true},
    {ToolbarButtonTypeUndo, "undo", "Undo", false},
    {ToolbarButtonTypeRedo, "redo", "Redo", false},
};

// The quick switches carry no tip and no place of their own, because buildQuickView sets them side
// by side in table order.
struct QuickSwitch {
    std::uint32_t type;
    const char* image;
    // Handed on to the button only. The selected state is set from MainObject either way, so the
    // snap button shows its switch although this is false for it.
    bool toggle;
};

// Each type listed here needs a case in flagForSwitch; without one, a tap would change no switch
// and merely notify the delegate.
constexpr QuickSwitch kQuickSwitches[] = {
    {ToolbarButtonTypeSnap, "quick_snap", false},
    {ToolbarButtonTypeGrid, "quick_grid", true},
    {ToolbarButtonTypeRecognition, "quick_recognition", true},
    {ToolbarButtonTypeAudio, "quick_audio", true},
};

// The switch of the state that a quick switch flips; none for the codes that flip nothing.
struct Flag {
    // Getter and setter are kept as member pointers, so one piece of code can read or flip a
    // switch without knowing which one it is. They must belong to the same switch, since
    // quickButtonClicked writes the negation of what it reads.
    bool (MainObject::*get)() const;
    void (MainObject::*set)(bool);
};

std::optional<Flag> flagForSwitch(std::uint32_t type) {
    switch (type) {
        case ToolbarButtonTypeSnap:
            return Flag{&MainObject::canvasSnapping, &MainObject::setCanvasSnapping};
        case ToolbarButtonTypeGrid:
            return Flag{&MainObject::showGrid, &MainObject::setShowGrid};
        case ToolbarButtonTypeRecognition:
            return Flag{&MainObject::shapeRecognition, &MainObject::setShapeRecognition};
        case ToolbarButtonTypeAudio:
            return Flag{&MainObject::audioRecording, &MainObject::setAudioRecording};
        default:
            return std::nullopt;
    }
}

// The main screen's application frame when the bar is made; a portrait tablet screen when there is none yet.
geom::Rect applicationFrame() {
    const ui::Application* application = ui::Application::shared();
    const ui::Screen* screen = application ? application->mainScreen() : nullptr;
    return screen ? screen->applicationFrame() : geom::Rect{0, 20, 768, 1004};
}

// A view without a picture counts as 0 by 0, so the frames computed from it collapse instead of
// reading through a null image.
geom::Size imageSize(const ui::ImageView& view) { return view.image() ? view.image()->size() : geom::Size{}; }

}  // namespace

// The order matters: the frame is set before anything reads bounds(), the buttons exist before the
// observers that touch them, and the quick panel is built before the closing update().
ToolbarBottom::ToolbarBottom(MainObject& state, base::NotificationCenter& center) : _state(state) {
    const geom::Rect screen = applicationFrame();
    const float width = screen.width();
    auto background =
        std::make_shared<ui::ImageView>(std::shared_ptr<const gfx::Image>(ui::imageNamed("toolbar_bottom.png")));
    // The picture's height decides the bar's height. On a frame 1004 high, a picture 105 high puts
    // the bar's top at y = 899.
    const float height = imageSize(*background).height;

    setFrame({0, screen.height() - height, width, height});
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    setBackgroundColor(gfx::Color::clear());

    background->setFrame({0, 0, width, height});
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(background);

    auto underSettings = std::make_shared<ui::ImageView>(
        std::shared_ptr<const gfx::Image>(ui::imageNamed("toolbarUnderSettings~ipad.png")));
    const geom::Size underSize = imageSize(*underSettings);
    underSettings->setFrame({(width - underSize.width) / 2, 0, underSize.width, underSize.height});
    underSettings->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    addSubview(underSettings);

    // Each button is positioned, wired and added as a subview before it is moved into _buttons,
    // because the local pointer is empty after the move.
    for (const BarButton& spec : kBarButtons) {
        auto button = ZNCustomButton::withImageBase(spec.image, spec.type);
        // Taken before the first setFrame, so the placements below start from the size the button
        // got from its picture.
        const geom::Size size = button->frame().size;
        button->setTag(static_cast<int>(spec.type));
        button->setToggle(spec.toggle);
        button->setHighlighted(false);
        button->setTooltip(std::string(spec.tip));
        button->setTooltipDirection(ToolTipDirectionAbove);
        ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(button, kTipKey);
        switch (spec.type) {
            case ToolbarButtonTypePencil:
                // The layout moves both mode buttons to their places; this is only where they start.
                button->setFrame(
                    {(width - kSettingsWidth) * 0.25f - size.width / 2, kYOffset, std::round(size.width), size.height});
                button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
                break;
            case ToolbarButtonTypeSelect:
                // The x of 0 is provisional; layoutSubviews works out the real one and keeps the y
                // set here.
                button->setFrame({0, kYOffset, std::round(size.width), size.height});
                button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
                break;
            case ToolbarButtonTypeUndo:
                // Undo and redo stand on the bar's top edge, over the canvas.
                button->setFrame({0, 5 - size.height, size.width, size.height});
                button->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin);
                button->setHidden(true);
                break;
            default:
                button->setFrame({width - size.width, 5 - size.height, size.width, size.height});
                button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
                button->setHidden(true);
                break;
        }
        // The handler keeps a plain pointer because it is stored with the button itself; a shared
        // pointer there would make the button keep itself alive.
        ZNCustomButton* raw = button.get();
        button->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { buttonClicked(*raw); }, ui::ControlEventTouchUpInside);
        addSubview(button);
        _buttons.push_back(std::move(button));
    }
    setNeedsLayout();

    // The notification is only a signal: the mode is read from the state when it arrives, so the
    // selection follows the current value.
    _observations.push_back(center.addObserver(ZNModeChangedNotification, [this](const base::Notification&) {
        setToggleAndDetogleAllOthers(buttonTypeForMode(_state.mode()));
    }));
    // Every undo manager posts its checkpoints, on whichever thread uses it; the buttons change on the main one.
    _observations.push_back(
        center.addObserver(base::NSUndoManagerCheckpointNotification, [this](const base::Notification&) {
            if (base::DispatchQueue::isMainThread()) {
                updateUndoButtons();
                return;
            }
            // The bar may be gone before the main queue gets to the block, so the block carries a
            // weak reference. This relies on the bar being owned by a shared pointer, as create()
            // arranges.
            std::weak_ptr<base::Object> weak = weak_from_this();
            base::DispatchQueue::main().async([this, weak] {
                // The captured this may dangle by now, so it is used only once the lock has shown
                // that the bar still exists.
                if (weak.lock()) updateUndoButtons();
            });
        }));

    buildQuickView();
    update();
}

ToolbarBottom::~ToolbarBottom() { _delegate = nullptr; }

// Fills the space right of the settings bar. With a bar 768 wide the panel starts at (768 + 332) /
// 2 = 550 and is (768 - 332) / 2 = 218 wide, which ends exactly at the bar's right edge.
void ToolbarBottom::buildQuickView() {
    const float width = bounds().width();
    _quickView = ui::View::create({(width + kSettingsWidth) / 2, kYOffset, (width - kSettingsWidth) / 2, 78});
    _quickView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleLeftMargin |
                                    ui::AutoresizingFlexibleRightMargin);
    _quickView->setBackgroundColor(gfx::Color::clear());
    float x = 10.0f;
    for (const QuickSwitch& spec : kQuickSwitches) {
        auto button = ZNCustomButton::withImageBase(spec.image, spec.type, {x, 0});
        button->setToggle(spec.toggle);
        // Leaves 5 points between neighbours and drops the fraction so that every button starts on
        // a whole point: from x = 10, a button 40.5 wide gives 55.5, and the next one starts at
        // 55.
        x = std::trunc(x + button->frame().width() + 5.0f);
        ZNCustomButton* raw = button.get();
        button->addTarget(
            this, [this, raw](ui::Control&, const ui::Event*) { quickButtonClicked(*raw); },
            ui::ControlEventTouchUpInside);
        _quickView->addSubview(button);
        _quickButtons.push_back(std::move(button));
    }
    addSubview(_quickView);
}

// Shares ownership with the existing owners, so it needs a bar already held by a shared pointer
// and cannot be called from the constructor.
std::shared_ptr<ui::View> ToolbarBottom::view() { return std::static_pointer_cast<ui::View>(shared_from_this()); }

// Used by both bars, so one mode change selects a button on at most one of them: pan yields a code
// that only the top bar carries, and the bottom bar then deselects everything.
std::uint32_t ToolbarBottom::buttonTypeForMode(std::uint32_t mode) {
    switch (mode) {
        case EditorModePencil:
        case EditorModePencilSelect:
            return ToolbarButtonTypePencil;
        case EditorModeSelect:
            return ToolbarButtonTypeSelect;
        case EditorModePan:
            return ToolbarButtonTypePan;
        case EditorModeText:
            return ToolbarButtonTypeTextMode;
        case EditorModeFill:
            return ToolbarButtonTypeFillMode;
        default:
            return ToolbarButtonTypeNone;
    }
}

// Only adds a selection and leaves the others as they are; a type the bar lacks is ignored.
void ToolbarBottom::setToggle(int type) {
    if (ZNCustomButton* button = buttonForType(static_cast<std::uint32_t>(type))) button->setSelected(true);
}

// A type that no bar button has clears the whole selection, which is what happens for the pan,
// text and fill modes. _toggledButton is not touched.
void ToolbarBottom::setToggleAndDetogleAllOthers(std::uint32_t type) {
    for (const auto& button : _buttons) button->setSelected(button->type() == type);
}

ZNCustomButton* ToolbarBottom::buttonForType(std::uint32_t type) const {
    for (const auto& button : _buttons) {
        if (button->type() == type) return button.get();
    }
    return nullptr;
}

void ToolbarBottom::update() {
    for (const auto& button : _quickButtons) {
        // The arrow binds tighter than the member access, so the getter is fetched from the flag
        // first and then called on the state. Calling it here sets no switch, only the button's
        // look.
        if (const auto flag = flagForSwitch(button->type())) button->setSelected((_state.*flag->get)());
    }
    setToggleAndDetogleAllOthers(buttonTypeForMode(_state.mode()));
    updateUndoButtons();
}

// Asks for the current document each time instead of keeping it, so a change of document is picked
// up at the next call. With no document or no undo manager both buttons are hidden.
void ToolbarBottom::updateUndoButtons() {
    const std::shared_ptr<ItemDocument> document = ItemDocument::current();
    const std::shared_ptr<base::UndoManager> undo = document ? document->undoManager() : nullptr;
    if (ZNCustomButton* button = buttonForType(ToolbarButtonTypeUndo)) button->setHidden(!undo || !undo->canUndo());
    if (ZNCustomButton* button = buttonForType(ToolbarButtonTypeRedo)) button->setHidden(!undo || !undo->canRedo());
}

void ToolbarBottom::fadeIn(bool in) {
    const float alpha = in ? 1.0f : 0.0f;
    // The exact comparison holds because only 0 and 1 are set here; a repeated request starts no
    // second animation.
    if (this->alpha() == alpha) return;
    ui::View::animateNamed("fadeBottomBar", 0.3, [this, alpha] { setAlpha(alpha); });
}

// Only the x positions and rounded widths change, while y and height are kept. With a bar 768
// wide, n = 213 and m = 106.5; buttons 60 wide then start at 16.5 and 136.5, leaving a gap of one
// button width between them.
void ToolbarBottom::layoutSubviews() {
    // The mode buttons share the part of the bar left of the settings bar.
    const float n = std::round((bounds().width() - kSettingsWidth - 10.0f) / 2.0f);
    const float m = n / 2.0f;
    if (ZNCustomButton* pencil = buttonForType(ToolbarButtonTypePencil)) {
        const geom::Rect f = pencil->frame();
        const float w = std::round(f.width());
        pencil->setFrame({m - w - 30.0f, f.minY(), w, f.height()});
    }
    if (ZNCustomButton* select = buttonForType(ToolbarButtonTypeSelect)) {
        const geom::Rect f = select->frame();
        const float w = std::round(f.width());
        select->setFrame({m + w - 30.0f, f.minY(), w, f.height()});
    }
}

// Tests the frames and not the bar's bounds, so undo and redo still count although they stand
// mostly above the top edge. Hidden buttons are skipped, which lets touches through where they
// would be.
bool ToolbarBottom::pointInside(geom::Point p, const ui::Event*) const {
    for (const auto& button : _buttons) {
        if (!button->isHidden() && button->frame().contains(p)) return true;
    }
    return _quickView && _quickView->frame().contains(p);
}

// The delegate is told about each tap, even when the button was already selected or takes no part
// in the selection; the breaks only leave the switch.
void ToolbarBottom::buttonClicked(ZNCustomButton& button) {
    switch (button.type()) {
        case ToolbarButtonTypePencil:
        case ToolbarButtonTypeTextMode:
        case ToolbarButtonTypeFillMode:
        case ToolbarButtonTypeSelect:
        case ToolbarButtonTypeDuplicateShape:
        case ToolbarButtonTypeModeSet:
            if (!button.toggle()) break;
            // A second tap on the current mode button keeps it selected, so a mode cannot be
            // switched off by tapping it again.
            if (!button.isSelected()) {
                _toggledButton = &button;
                setToggleAndDetogleAllOthers(button.type());
            } else if (button.type() == ToolbarButtonTypeDuplicateShape) {
                for (const auto& other : _buttons) other->setSelected(false);
                _toggledButton = nullptr;
            }
            break;
        default:
            break;
    }
    if (_delegate) _delegate->toolbarButtonClicked(button);
}

void ToolbarBottom::quickButtonClicked(ZNCustomButton& button) {
    if (const auto flag = flagForSwitch(button.type())) {
        // The new value comes from the state and not from the button, so a button whose look had
        // fallen behind is corrected by the same tap.
        const bool on = !(_state.*flag->get)();
        (_state.*flag->set)(on);
        button.setSelected(on);
    }
    // The editor refreshes everything that shows the switches, whichever was tapped.
    if (_delegate) _delegate->updateGlobalSwitches();
}

}  // namespace skemo
