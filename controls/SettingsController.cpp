// The settings bar as a view (frames, showing, collapsing, fading, rotating, gestures, tips) and its menus: which
// menus the selection offers, the selector's icons, the stacked level containers and the panels made on first need.

#include "controls/SettingsController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "controls/ZNCenteringScrollView.h"
#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNMenuBackgrounds.h"
#include "controls/ZNMenuCanvas.h"
#include "controls/ZNMenuColorPicker.h"
#include "controls/ZNMenuConnectionHeads.h"
#include "controls/ZNMenuConnectionStyle.h"
#include "controls/ZNMenuStroke.h"
#include "controls/ZNMenuText.h"
#include "controls/ZNSelectorItem.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ZNCustomButton.h"
#include "editor/ZNShapeSelection.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "help/tooltips/ZNToolTip.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/geometry/AffineTransform.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace skemo {

namespace {

// The sizes depend on one another: a level is 332 - 2 x 8 = 316 wide, and a step of 56 is its
// height of 46 plus a gap of 10. Changing one means changing the others.
constexpr float kBarWidth = 332.0f;
constexpr float kLevelStep = 56.0f;
constexpr float kLevelTop = 12.0f;
constexpr float kLevelInset = 8.0f;
constexpr float kLevelWidth = 316.0f;
constexpr float kLevelHeight = 46.0f;

using ui::isLandscape;

// The shape kinds as the menus count them.
enum : std::uint32_t {
    kCircle = 1,
    kPolygon = 2,
    kKind3 = 3,
    kRectangle = 4,
    kTriangle = 5,
    kLine = 6,
    kLine7 = 7,
    kLine8 = 8,
    kTextBox = 9,
    kEllipse = 10,
    kConnection = 11,
    kFreeCurve = 100,
};

// The text menu has two pages with different tips, so its key also depends on the page the panel
// shows. A panel not yet made counts as the first page, compact mode goes before the page, and an
// unknown menu gives an empty key.
std::string quickTipKey(std::uint32_t menu, bool compact, const ZNMenuText* text) {
    switch (menu) {
        case SettingsMenuFill:
            return compact ? "CompactFillSettings" : "FillSettings";
        case SettingsMenuStroke:
            return compact ? "CompactStrokeSettings" : "StrokeSettings";
        case SettingsMenuText:
            if (compact) return "CompactTextSettings";
            return text && !text->firstScreen() ? "TextSettings2" : "TextSettings";
        case SettingsMenuConnection:
            return compact ? "CompactConnectionSettings" : "ConnectionSettings";
        case SettingsMenuCanvas:
            return compact ? "CompactCanvasSettings" : "CanvasSettings";
        default:
            return "";
    }
}

// A missing key and a value that is no integer both read as 0, which the submenu loops take as an
// unused slot.
std::int64_t integerAt(const base::Dictionary& dictionary, const char* key) {
    const auto it = dictionary.find(key);
    return it == dictionary.end() ? 0 : it->second.asInteger().value_or(0);
}

}  // namespace

// The bar's own view: touches count only over the contents and the arrow, so that the rest of its rectangle
// passes them to the stage beneath.
class SettingsController::BarView : public ui::View {
public:
    explicit BarView(const geom::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "SettingsController"; }
    // The point and both frames are in the bar's own coordinates, since the parts are its direct
    // subviews. While both pointers are null no point counts as inside.
    bool pointInside(geom::Point p, const ui::Event*) const override {
        for (const ui::View* part : {contents, arrow}) {
            if (part && part->frame().contains(p)) return true;
        }
        return false;
    }
    // Plain pointers to parts the controller owns; its constructor sets them once both parts are
    // in the view tree.
    const ui::View* contents = nullptr;
    const ui::View* arrow = nullptr;
};

// Builds the view tree first and connects notifications and gestures last. The selector has to
// exist before reload() fills it. While _built is unset the reload fills only the icons, and the
// costlier panels wait for show().
SettingsController::SettingsController(const geom::Rect& frame, editor::SettingsControllerDelegate& delegate,
                                       MainObject& state, base::NotificationCenter& center)
    : _delegate(delegate), _state(state), _center(center), _stateReceiver(makeSettingsReceiver(state)) {
    SKEMO_ASSERT_MAIN_THREAD();
    // Only the size of the given frame is used. The position is provisional: showing, hiding and
    // orientation changes set the whole frame.
    _view = std::make_shared<BarView>(geom::Rect{0, 706, frame.size.width, frame.size.height});
    _view->setAutoresizingMask(ui::AutoresizingNone);

    _arrowDirection = ZNCustomButton::create({0, 0, 50, 30});
    _arrowDirection->setImagesNamed("arrow_up.png", false);
    _arrowDirection->addTarget(
        this, [this](ui::Control&, const ui::Event*) { actiateShowHide(); }, ui::ControlEventTouchUpInside);
    const geom::Rect bounds = _view->bounds();
    _contents = ui::View::create({0, bounds.origin.y + 22, bounds.size.width, bounds.size.height});
    auto backgroundImage = ui::imageNamed("backgroundSettings.png");
    _background = ui::ImageView::create(backgroundImage);
    geom::Rect backgroundFrame = _background->frame();
    backgroundFrame.origin = {-10, 0};
    _background->setFrame(backgroundFrame);
    _background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);

    _settingsSelector = ZNCenteringScrollView::create(getLevelFrame(0, 0));
    _settingsSelector->setItemsOffset(0);
    _settingsSelector->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            // The menu is switched before the bar opens, so that show() loads the contents of the
            // icon just tapped. A tap on an icon therefore also opens a collapsed bar.
            menuItemSelected(_settingsSelector->selectedOption(), true);
            if (_hidden) show();
        },
        SettingsEventValueChanged);
    reload();
    _contents->addSubview(_settingsSelector);
    // Order of adding is order of stacking: the background lies lowest and the arrow on top, where
    // the contents can't cover it.
    _view->addSubview(_background);
    _view->addSubview(_contents);
    _view->addSubview(_arrowDirection);
    _view->contents = _contents.get();
    _view->arrow = _arrowDirection.get();

    // One handler serves both notifications and tells them apart by name, because they carry the
    // selection in different ways.
    for (const char* name : {ZNSelectionChangedNotification, ZNModeChangedNotification}) {
        _observations.push_back(
            _center.addObserver(name, [this](const base::Notification& note) { handleSelectionChange(note); }));
    }
    _swipe = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer&) { hide(); });
    _swipe->setDirection(ui::SwipeDirectionDown);
    _swipe->setDelegate(this);
    _view->addGestureRecognizer(_swipe);
    _tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { show(); });
    // With the bar as delegate, gestureRecognizerShouldReceiveTouch() decides whether a touch
    // reaches the tap or the swipe.
    _tap->setDelegate(this);
    _view->addGestureRecognizer(_tap);
    _hideOnSwipe = true;
}

SettingsController::~SettingsController() {
    // The panels and the selector keep pointers back to the bar; they must not call it once it is gone.
    for (auto* panel : std::initializer_list<ZNControl*>{
             _canvasSettingsView.get(), _backgroundsView.get(), _strokeSettingsView.get(), _textSettingsView.get(),
             _colorSlider.get(), _colorStroke.get(), _colorText.get(), _alphaSlider.get(), _connectionsLvl1.get(),
             _connectionsLvl2.get()}) {
        if (panel) panel->setDelegate(nullptr);
    }
    // A superview could otherwise keep a view whose arrow and gesture closures still point to the
    // destroyed bar.
    if (_view) _view->removeFromSuperview();
}

std::shared_ptr<ui::View> SettingsController::view() { return _view; }

// ---- Geometry

geom::Rect SettingsController::shownFrame(ui::InterfaceOrientation orientation) {
    // Both frames are centred across the screen: 346 + 166 = 512 is half of 1024, and 218 + 166 =
    // 384 is half of 768.
    return isLandscape(orientation) ? geom::Rect{346, 430, 332, 318} : geom::Rect{218, 686, 332, 318};
}

geom::Rect SettingsController::hiddenFrame(ui::InterfaceOrientation orientation) {
    // Collapsed, the bar keeps its x and width but its top lies 231 points lower in landscape (661
    // against 430) and 233 lower in portrait (919 against 686), so only its upper part stays in
    // sight.
    return isLandscape(orientation) ? geom::Rect{346, 661, 332, 340} : geom::Rect{218, 919, 332, 340};
}

geom::Rect SettingsController::getLevelFrame(int position, int level) {
    // Level 0 at position 0 is {8, 12, 316, 46}, the selector's place; level 1 starts at y = 68.
    // Each position moves a full 752 points to the side.
    return {static_cast<float>(position) * 752.0f + kLevelInset, static_cast<float>(level) * kLevelStep + kLevelTop,
            kLevelWidth, kLevelHeight};
}

geom::Rect SettingsController::getFrameForLevel(int level, int levels) {
    // A block of levels includes the gaps between them but not the last one: one level is 46 high
    // and two are 2 x 56 - 10 = 102. Zero levels would give -10, so the height is held at 0, which
    // collapses an unused container.
    const float height = std::max(0.0f, static_cast<float>(levels) * kLevelStep - 10.0f);
    return {kLevelInset, static_cast<float>(level) * kLevelStep + kLevelTop, kLevelWidth, height};
}

// A starting frame for one-level panels; loadContentsOfItem() replaces it with the container's
// bounds when it attaches the panel.
geom::Rect SettingsController::getFrameMenuItem(ui::InterfaceOrientation orientation) const {
    return {8, isLandscape(orientation) ? 3.0f : 10.0f, _view->frame().size.width - 16, 46};
}

// The orientation comes from the delegate when that is also a view controller; any other delegate
// gets the portrait layout.
ui::InterfaceOrientation SettingsController::orientation() const {
    const auto* presenter = dynamic_cast<const ui::ViewController*>(&_delegate);
    return presenter ? presenter->interfaceOrientation() : ui::InterfaceOrientation::Portrait;
}

// ---- Showing, collapsing, fading, rotating

void SettingsController::postFrameChange(ui::InterfaceOrientation orientation, bool animated) {
    base::Dictionary info;
    // The frame is read from the view at this moment, so a caller must have put the view where it
    // wants the listeners to believe it is.
    info["frame"] = rectValue(_view->frame().integral());
    info["interfaceOrientation"] = base::Value(static_cast<std::int64_t>(orientation));
    info["animated"] = base::Value(static_cast<std::int64_t>(animated ? 1 : 0));
    _center.post(SettingsFrameChangeNotification, {}, std::move(info));
}

// The image points up, towards opening; half a turn makes it point down while the bar is shown.
void SettingsController::setArrowTurned(bool turned) {
    _arrowTurn = turned ? static_cast<float>(std::numbers::pi) : 0.0f;
    _arrowDirection->setTransform(geom::AffineTransform::makeRotation(_arrowTurn));
}

// Sets the frames directly; to make them move, the caller wraps the call in an animation, as
// willRotateToInterfaceOrientation() does. The animated flag reaches only the popover and the
// notification.
void SettingsController::updateOrientation(ui::InterfaceOrientation orientation, bool animated) {
    SKEMO_ASSERT_MAIN_THREAD();
    // The photo picker's popover points at the bottom edge of the screen, which moves with the orientation.
    if (_backgroundsView && _backgroundsView->photoPopover() && _backgroundsView->photoPopover()->isPopoverVisible()) {
        auto& popover = *_backgroundsView->photoPopover();
        popover.dismissPopoverAnimated(false);
        const geom::Rect edge = isLandscape(orientation) ? geom::Rect{0, 768, 1024, 0} : geom::Rect{0, 1024, 768, 0};
        auto* presenter = dynamic_cast<ui::ViewController*>(&_delegate);
        popover.presentPopoverFromRect(edge, presenter ? presenter->view().get() : nullptr,
                                       ui::PopoverArrowDirectionDown, animated);
    }
    _view->setFrame(_hidden ? hiddenFrame(orientation) : shownFrame(orientation));
    const geom::Rect frame = _view->frame();
    const float shift = isLandscape(orientation) ? 180.0f : 52.0f;
    // The arrow's centre is in the bar's own coordinates, and both shifts lead to its middle: 512
    // - 166 - 180 = 166 in landscape and 384 - 166 - 52 = 166 in portrait. The shifts belong to
    // the x values in shownFrame() and hiddenFrame() and must change with them.
    _arrowDirection->setCenter({frame.midX() - 166.0f - shift, _arrowDirection->frame().size.height / 2.0f});
    const geom::Rect bounds = _view->bounds();
    _contents->setFrame(
        {0, bounds.origin.y + (isLandscape(orientation) ? 23.0f : 22.0f), frame.size.width, frame.size.height});
    _background->setAlpha(1.0f);
    // Portrait stacks the levels at full width, so neither panel may stay compact. Going to
    // landscape leaves the modes alone.
    if (!isLandscape(orientation)) {
        if (_activeMenuLevel1) _activeMenuLevel1->setCompactMode(false);
        if (_activeMenuLevel2) _activeMenuLevel2->setCompactMode(false);
    }
    postFrameChange(orientation, animated);
}

void SettingsController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) {
    ui::View::animateNamed("updateOrientation", duration, [this, orientation] { updateOrientation(orientation); });
}

// Can be called on a bar that is already open: the contents and tips are then refreshed, but
// nothing slides and no frame change is posted.
void SettingsController::show() {
    SKEMO_ASSERT_MAIN_THREAD();
    // This has to come before the contents are loaded, because loadContentsOfItem() makes no
    // panels until _built is set.
    if (!_built) buildMenu();
    loadActiveMenuContents();
    if (_hidden) {
        const auto o = orientation();
        // Cleared before the slide starts, so that a second call starts no second slide and the
        // tips asked for below are not held back as for a collapsed bar.
        _hidden = false;
        ui::View::animate(
            kSlideDuration,
            [this, o] {
                _view->setFrame(shownFrame(o));
                _view->setAlpha(1.0f);
                setArrowTurned(true);
            },
            [this, alive = std::weak_ptr<bool>(_alive)](bool) {
                // The slide can end after the bar is destroyed. The weak pointer to _alive has
                // then expired, and the closure leaves the members alone.
                if (alive.lock()) _hidden = false;
            });
        postFrameChange(o, true);
    }
    if (!_arrowTip) {
        _arrowTip = ZNToolTip::create();
        _arrowTip->setIsRotated(true);
        _arrowTip->setIcon(ui::imageNamed("swipesign.png"));
        _arrowTip->setAnimation(ToolTipAnimationFade);
        _arrowTip->setDelay(0.7f);
        _arrowTip->setDuration(1.2f);
    }
    const geom::Rect frame = _view->frame();
    if (auto* parent = _view->superview()) {
        // The bar's frame is in its superview's coordinates, so the tip is shown from that view,
        // 40 points above the bar's top middle. A bar outside a view tree gets no tip.
        _arrowTip->showFromView(*parent, {frame.midX(), frame.minY() - 40.0f});
    }
    handleTooltipsForMenuType();
}

void SettingsController::hideSettingsAnimated(bool animated) {
    SKEMO_ASSERT_MAIN_THREAD();
    // A bar that was faded out becomes opaque again even when it is already collapsed; the rest is
    // skipped then, the notification included.
    _view->setAlpha(1.0f);
    if (_hidden) return;
    if (_arrowTip) _arrowTip->hideAnimated(false);
    const auto o = orientation();
    const geom::Rect target = hiddenFrame(o);
    if (animated) {
        std::weak_ptr<bool> alive = _alive;
        ui::View::animate(
            kSlideDuration,
            [this, target] {
                _view->setFrame(target);
                setArrowTurned(false);
            },
            [this, alive](bool) {
                // During an animated slide the bar still counts as shown, and only the end of the
                // slide marks it hidden. Without animation the mark is set at once.
                if (alive.lock()) _hidden = true;
            });
    } else {
        _view->setFrame(target);
        setArrowTurned(false);
        _hidden = true;
    }
    // The notification carries where the bar ends up, also while it is still moving there.
    const geom::Rect shown = _view->frame();
    // postFrameChange() reads the view's frame, so the final frame is put in for the length of the
    // call and the current one is put back after it.
    _view->setFrame(target);
    postFrameChange(o, animated);
    _view->setFrame(shown);
    if (_textSettingsView) _textSettingsView->dismissFonts();
    if (_state.showToolTips()) ZNToolTipCenter::sharedCenter().hideQuickTipsAnimated(false);
}

// Changes only the opacity: _hidden and the frame stay, so a faded bar is not a collapsed one.
// Exact comparison works because the opacities set in this class are just 0 and 1.
void SettingsController::fadeIn(bool in) {
    const float alpha = in ? 1.0f : 0.0f;
    if (_view->alpha() == alpha) return;
    ui::View::animateNamed("fadeSettings", kFadeDuration, [this, alpha] { _view->setAlpha(alpha); });
}

void SettingsController::actiateShowHide() {
    if (_hidden) {
        show();
    } else {
        hide();
    }
}

bool SettingsController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch&) {
    // The swipe can be switched off through _hideOnSwipe. The tap listens only while the bar is
    // collapsed, so that touches on an open bar are left to its controls.
    if (&recognizer == _swipe.get()) return _hideOnSwipe;
    if (&recognizer == _tap.get()) return _hidden;
    return true;
}

void SettingsController::handleTooltipsForMenuType() {
    if (!_state.showToolTips()) return;
    const bool compact = _activeMenuLevel1 && _activeMenuLevel1->compactMode();
    const std::string key = quickTipKey(_activeMenuType, compact, _textSettingsView.get());
    auto& tips = ZNToolTipCenter::sharedCenter();
    // The old tips go before the check for a collapsed bar; in the other order a hidden bar would
    // leave its tips on the stage.
    tips.hideQuickTipsAnimated(false);
    if (_hidden) return;
    if (auto* parent = _view->superview()) tips.showSettingsTipsFromView(*parent, key, orientation());
}

// ---- What the panels ask

ui::ViewController* SettingsController::getPresenter(ZNMenuControl&) {
    return dynamic_cast<ui::ViewController*>(&_delegate);
}

ZNSettingsTarget* SettingsController::getTargetForMenu(ZNMenuControl& panel) { return &receiverForMenu(panel); }

// Decides where a panel's value goes. The canvas and background panels belong to the application
// state whatever is selected; others go to the selection if the delegate offers one, and otherwise
// to the state's defaults.
ZNSettingsReceiver& SettingsController::receiverForMenu(ZNMenuControl& panel) {
    if (&panel == _canvasSettingsView.get() || &panel == _backgroundsView.get()) return *_stateReceiver;
    auto* selection = dynamic_cast<ZNShapeSelection*>(_delegate.targetForSettingsDialog(*this));
    if (!selection) return *_stateReceiver;
    // A new receiver replaces the last one at each call with a selection. The returned reference
    // is for immediate use and must not be kept past the next call.
    _selectionReceiver = makeSettingsReceiver(*selection);
    return *_selectionReceiver;
}

// ---- Menus

std::vector<std::shared_ptr<ZNShapeModelObject>> SettingsController::getSelectedItems() {
    return _delegate.getSelectedItems(*this);
}

// Sorts the selected items into kinds, picks the menus that suit all of them, and then picks which
// menu opens. T counts text boxes, X other items holding text, L lines, S closed shapes and N
// connections. The indexes in selected refer to the finished list, so the order in which menus are
// appended matters.
SettingsController::Configuration SettingsController::getSettingsConfiguration() const {
    Configuration c;
    const auto items = const_cast<SettingsController*>(this)->getSelectedItems();
    const std::size_t n = items.size();
    std::size_t T = 0, X = 0, L = 0, S = 0, N = 0;
    for (const auto& item : items) {
        const std::uint32_t kind = item->shapeType();
        if (kind == kTextBox) {
            ++T;
            // A text box is counted in T alone. Any other item with text is counted twice, in X
            // and in its own kind, so T + X == n below means that each item is a text box or holds
            // text.
            continue;
        }
        if (item->innerText() && !item->innerText()->empty()) ++X;
        // Whether a free curve or polygon is closed decides its group: open it is a line without a
        // fill menu, closed it is a shape.
        const bool closed = item->closed();
        if (kind == kLine || kind == kLine7 || kind == kLine8 ||
            ((kind == kFreeCurve || kind == kPolygon) && !closed)) {
            ++L;
        } else if (kind == kCircle || kind == kKind3 || kind == kRectangle || kind == kTriangle || kind == kEllipse ||
                   kind == kPolygon || kind == kFreeCurve) {
            ++S;
        } else if (kind == kConnection) {
            ++N;
        }
    }
    if (n > 0) {
        // Lines and connections may be mixed. Two lines and one connection give the stroke and
        // connection menus in the lines style; only a selection purely of connections opens on the
        // connection menu, index 1.
        if ((L > 0 || N > 0) && L + N == n) {
            c.options = {SettingsMenuStroke};
            c.style = SettingsSelectionLines;
            if (N > 0) {
                c.options.push_back(SettingsMenuConnection);
                if (N == n) {
                    c.selected = 1;
                    c.style = SettingsSelectionConnections;
                }
            }
        } else if (T > 0 && T + X == n) {
            c.options = {SettingsMenuStroke, SettingsMenuFill};
            // Index 2 doesn't exist yet: it is the text menu, which is appended further down
            // because T is above 0.
            c.selected = 2;
        } else if (S > 0 && S == n) {
            c.options = {SettingsMenuStroke, SettingsMenuFill};
            c.style = SettingsSelectionShapes;
            // Shapes normally open on the fill, index 1. An open bar that came from style 1 or 2
            // stays on the stroke, index 0, except when style 2 had the text menu open.
            const bool keepStroke = (_activeMenuStyle == 1 || _activeMenuStyle == 2) && !_hidden &&
                                    !(_activeMenuStyle == 2 && _activeMenuType == SettingsMenuText);
            c.selected = keepStroke ? 0 : 1;
        }
    }
    if (!c.options.empty()) {
        // A text box alone gives stroke, fill, text, canvas and opens index 2, the text. A
        // rectangle holding text gives the same list but opens index 1, the fill. An open bar over
        // connections keeps their style and choice.
        if (T + X > 0) {
            c.options.push_back(SettingsMenuText);
            if (_hidden || c.style != SettingsSelectionConnections) {
                c.style = SettingsSelectionWithText;
                c.selected = T > 0 ? 2 : 1;
            }
        }
        c.options.push_back(SettingsMenuCanvas);
    }
    // Reached with nothing selected or with kinds that share no list, such as a line and a
    // rectangle. All five menus are offered; an empty selection outside pencil mode opens the
    // canvas menu, index 4, and other cases the stroke.
    if (c.options.empty()) {
        c.options = {SettingsMenuStroke, SettingsMenuFill, SettingsMenuConnection, SettingsMenuText,
                     SettingsMenuCanvas};
        c.style = SettingsSelectionMixed;
        c.selected = (n == 0 && _state.mode() != EditorModePencil) ? 4 : 0;
    }
    // An open bar whose style did not change stays on the current menu, looked up by type because
    // its index may have moved. This comes last, so it overrides the choices above.
    if (c.style == _activeMenuStyle && !_hidden) {
        const auto it = std::find(c.options.begin(), c.options.end(), _activeMenuType);
        if (it != c.options.end()) c.selected = static_cast<int>(it - c.options.begin());
    }
    return c;
}

void SettingsController::handleSelectionChange(const base::Notification& note) {
    SKEMO_ASSERT_MAIN_THREAD();
    std::size_t count = 0;
    if (note.name == ZNSelectionChangedNotification) {
        // A selection notification brings the items with it; one without an array counts as an
        // empty selection. A mode notification has no count, so the delegate is asked.
        if (const base::Array* items = note.object.asArray()) count = items->size();
    } else if (note.name == ZNModeChangedNotification) {
        // Entering this mode leaves the bar entirely alone: it neither collapses nor reloads.
        if (_state.mode() == EditorModePencilSelect) return;
        count = getSelectedItems().size();
    }
    // An empty selection collapses the bar, but the icons are still reloaded so that the collapsed
    // bar offers the right menus.
    if (count == 0) hide();
    reload();
}

// Brings the selector in line with the selection while touching as few icons as possible: the
// leading icons that already fit are kept and only the rest is exchanged.
void SettingsController::reload() {
    SKEMO_ASSERT_MAIN_THREAD();
    if (_loading) return;
    const Configuration c = getSettingsConfiguration();
    // Stored only after the configuration is worked out, since that compares its new style with
    // the old one held here.
    _activeMenuStyle = c.style;
    if (c.options.empty()) return;
    const auto shown = _settingsSelector->listSubviews();
    if (_loadedMenuItems.empty()) {
        resetMenuSelectorWithItems(c.options);
    } else {
        // Counts the leading icons that already match. With stroke, fill, canvas shown and stroke,
        // fill, text, canvas wanted, it stops at 2: canvas is removed, then text and canvas are
        // added.
        std::size_t same = 0;
        while (same < shown.size() && same < c.options.size()) {
            const auto* item = dynamic_cast<const ZNSelectorItem*>(shown[same].get());
            if (!item || static_cast<std::uint32_t>(item->menuType()) != c.options[same]) break;
            ++same;
        }
        if (same == 0) {
            resetMenuSelectorWithItems(c.options);
        } else if (same != shown.size() || shown.size() != c.options.size()) {
            // Removing from the end keeps the lower indexes valid. The icon's panels leave the
            // view first, or they would stay on screen without their icon.
            for (std::size_t count = shown.size(); count > same; --count) {
                if (auto* item = dynamic_cast<ZNSelectorItem*>(shown[count - 1].get())) {
                    for (int level : {1, 2}) {
                        if (auto panel = item->getLevelforSubmenu(level)) panel->removeFromSuperview();
                    }
                }
                _settingsSelector->removeItemAtIndex(static_cast<int>(count - 1));
            }
            for (std::size_t i = same; i < c.options.size(); ++i) {
                if (auto item = getSelectorItemForType(c.options[i])) _settingsSelector->addItem(item);
            }
        }
    }
    // Runs even if no icon changed, because the panels must show the values of the new selection.
    menuItemSelected(c.selected, true);
}

void SettingsController::resetMenuSelectorWithItems(const std::vector<std::uint32_t>& types) {
    _settingsSelector->removeAllItems();
    std::vector<std::shared_ptr<ZNSelectorItem>> items;
    for (std::uint32_t type : types) {
        if (auto item = getSelectorItemForType(type)) items.push_back(std::move(item));
    }
    _settingsSelector->addItems(items);
}

// Each menu type has one icon, made on first request and kept, so its panels are still attached to
// it when it returns to the selector. Type 0 stands for no menu.
std::shared_ptr<ZNSelectorItem> SettingsController::getSelectorItemForType(std::uint32_t type) {
    if (type == 0) return nullptr;
    for (const auto& item : _loadedMenuItems) {
        if (static_cast<std::uint32_t>(item->menuType()) == type) return item;
    }
    const base::Dictionary* description = getMenuDescriptionForType(type);
    std::string imageName;
    if (description) {
        const auto it = description->find("image");
        if (it != description->end() && it->second.asString()) imageName = *it->second.asString();
    }
    // Without a description or image name the icon is still made, just without a picture or
    // submenus.
    auto item = ZNSelectorItem::create(imageName.empty() ? nullptr : ui::imageNamed(imageName));
    item->setImageName(imageName);
    item->setMenuType(static_cast<int>(type));
    if (description) {
        const auto it = description->find("submenus");
        if (it != description->end() && it->second.asArray()) {
            int index = 1;
            for (const base::Value& entry : *it->second.asArray()) {
                if (const base::Dictionary* submenu = entry.asDictionary()) {
                    item->setLevesUsedForSubmenu(static_cast<int>(integerAt(*submenu, "levels")), index);
                    item->setSubmenuTypeForSubmenu(static_cast<int>(integerAt(*submenu, "submenuType")), index);
                }
                // Slots count from 1 and follow the position in the list, so an entry that is not
                // a dictionary still uses up its number.
                ++index;
            }
        }
    }
    _loadedMenuItems.push_back(item);
    return item;
}

const base::Dictionary* SettingsController::getMenuDescriptionForType(std::int64_t type) {
    // The list is read once and kept. If reading failed or gave nothing, the kept dictionary is
    // empty and the next call tries again.
    if (!_menuDescription || _menuDescription->empty()) {
        _menuDescription = base::Dictionary{};
        const std::string path = base::resourcePath("SettingsContents.plist");
        if (!path.empty()) {
            if (const auto list = base::PropertyList::readFile(path)) {
                if (const base::Dictionary* root = list->asDictionary()) {
                    const auto it = root->find("iPad");
                    if (it != root->end() && it->second.asDictionary()) _menuDescription = *it->second.asDictionary();
                }
            }
        }
    }
    for (const auto& [key, value] : *_menuDescription) {
        const base::Dictionary* description = value.asDictionary();
        // The dictionary's keys play no part; the entry is found by its type field. The returned
        // pointer leads into the kept dictionary, so it is valid only as long as that stays.
        if (description && integerAt(*description, "type") == type) return description;
    }
    return nullptr;
}

void SettingsController::menuItemSelected(int index, bool) {
    const auto items = _settingsSelector->listSubviews();
    auto itemAt = [&items](int i) -> ZNSelectorItem* {
        return i >= 0 && static_cast<std::size_t>(i) < items.size() ? dynamic_cast<ZNSelectorItem*>(items[i].get())
                                                                    : nullptr;
    };
    // The old panels must go while _activeMenuIndex still names their icon. Choosing the same icon
    // again detaches its panels here and attaches them again below.
    if (auto* old = itemAt(_activeMenuIndex)) removeSelectorSubmenusFromView(*old);
    // An index without an icon leaves the active type and index as they were, although the
    // selector is still told of it.
    if (auto* chosen = itemAt(index)) {
        _activeMenuType = static_cast<std::uint32_t>(chosen->menuType());
        _activeMenuIndex = index;
        loadContentsOfItem(*chosen);
    }
    _settingsSelector->setSelectedOption(index, true);
    handleTooltipsForMenuType();
}

// Loads the panels for the menu already chosen. The show() call needs this because a choice made
// before _built was set loaded no panels.
void SettingsController::loadActiveMenuContents() {
    const auto items = _settingsSelector->listSubviews();
    if (_activeMenuIndex < 0 || static_cast<std::size_t>(_activeMenuIndex) >= items.size()) return;
    if (auto* item = dynamic_cast<ZNSelectorItem*>(items[_activeMenuIndex].get())) loadContentsOfItem(*item);
}

void SettingsController::removeSelectorSubmenusFromView(ZNSelectorItem& item) {
    ui::View::animateNamed("removeAnimation", 0.3, [&item] {
        // The loop ends at the first slot that has neither a type nor a panel. Panels only leave
        // the view here; the icon still holds them for the next time.
        for (int i = 1; item.getSubmenuTypeforSubmenu(i) != 0 || item.getLevelforSubmenu(i); ++i) {
            if (auto panel = item.getLevelforSubmenu(i)) {
                if (panel->superview()) panel->removeFromSuperview();
            }
        }
    });
}

// Lays out the chosen icon's submenus below the selector, one container for each, and makes or
// reuses their panels. It can be repeated: a panel already in its container is just updated.
void SettingsController::loadContentsOfItem(ZNSelectorItem& item) {
    // Read before the active panels change, so that the compact or full layout carries over to the
    // panels of the new menu.
    const bool compact1 = _activeMenuLevel1 && _activeMenuLevel1->compactMode();
    const bool compact2 = _activeMenuLevel2 && _activeMenuLevel2->compactMode();
    std::size_t submenus = 0;
    while (item.getSubmenuTypeforSubmenu(static_cast<int>(submenus) + 1) != 0 ||
           item.getLevesUsedforSubmenu(static_cast<int>(submenus) + 1) != 0) {
        ++submenus;
    }
    if (!_built) return;
    // Goes past the new submenus to the last existing container, so that containers left from a
    // menu with more submenus get zero levels and thus zero height.
    const std::size_t m = std::max(submenus, _arrMenuLevels.size());
    // Level 0 is the selector's row. Submenus of one and two levels give containers at y = 68, 46
    // high, and at y = 124, 102 high.
    int level = 1;
    for (std::size_t i = 1; i <= m; ++i) {
        ui::View* container = getMenuLevelForIndex(i);
        const int index = static_cast<int>(i);
        const int levels = i <= submenus ? item.getLevesUsedforSubmenu(index) : 0;
        if (container) container->setFrame(getFrameForLevel(level, levels));
        if (i > submenus) continue;
        const int type = item.getSubmenuTypeforSubmenu(index);
        if (type == 0) return;
        auto panel = getViewForZNSubmenuType(type, levels);
        // A submenu without a panel takes up no levels, so the next one moves into its place.
        if (!panel) continue;
        item.setLevelForSubmenu(panel, index);
        panel->update();
        // The panel fills its container, and its parts are arranged for that size before it comes
        // into view.
        if (container && panel->superview() != container) {
            panel->setFrame(container->bounds());
            panel->handleComponentsArrangement();
            // The call waits for the block to finish, so the locals it captures by reference are
            // still there when it runs.
            base::DispatchQueue::runOnMainAndWait([&] { container->addSubview(panel); });
        }
        level += levels;
    }
    // Plain pointers to panels the icon holds; a slot without a panel gives null, which the users
    // of these two check for.
    _activeMenuLevel1 = item.getLevelforSubmenu(1).get();
    _activeMenuLevel2 = item.getLevelforSubmenu(2).get();
    if (_activeMenuLevel1) _activeMenuLevel1->setCompactMode(compact1);
    if (_activeMenuLevel2) _activeMenuLevel2->setCompactMode(compact2);
}

// Counts from 1 and can add just the next container in line. An index further ahead gives null, so
// callers go upwards from 1, as loadContentsOfItem() does.
ui::View* SettingsController::getMenuLevelForIndex(std::size_t index) {
    if (index >= 1 && index <= _arrMenuLevels.size()) return _arrMenuLevels[index - 1].get();
    if (index != _arrMenuLevels.size() + 1) return nullptr;
    auto container = ui::View::create();
    _contents->addSubview(container);
    _arrMenuLevels.push_back(container);
    return container.get();
}

void SettingsController::handleCompactModeChange(ui::View* sender) {
    if (!sender) return;
    const float W = getLevelFrame(0, 0).size.width;
    const geom::Rect s = _settingsSelector->frame();
    // Puts both panels in one row to the right of the selector. With the selector at {8, 12, 316,
    // 46} the row starts at x = 324 + 8 = 332.
    const float x1 = s.maxX() + 8.0f;
    ui::View* first = getMenuLevelForIndex(1);
    ui::View* second = getMenuLevelForIndex(2);
    if (!first) return;
    if (!second) second = getMenuLevelForIndex(2);
    ui::View::animateNamed("compactModeChange", 0.3, [&] {
        const float h = s.size.height;
        // The panel that asked becomes full and the other shrinks to a square. If the second asks,
        // the first is 46 wide at 332 and the second starts at 386; if the first asks, it is 316
        // wide and the second starts at 656.
        if (sender == _activeMenuLevel2) {
            first->setFrame({x1, s.minY(), h, h});
            second->setFrame({x1 + h + 8.0f, s.minY(), W, h});
            if (_activeMenuLevel1) _activeMenuLevel1->setCompactMode(true);
            _activeMenuLevel2->setCompactMode(false);
        } else if (sender == _activeMenuLevel1) {
            first->setFrame({x1, s.minY(), W, h});
            second->setFrame({x1 + W + 8.0f, s.minY(), h, h});
            _activeMenuLevel1->setCompactMode(false);
            if (_activeMenuLevel2) _activeMenuLevel2->setCompactMode(true);
        }
    });
    // The tips have separate keys for compact mode, so they are chosen again after the switch.
    handleTooltipsForMenuType();
}

void SettingsController::update() {
    // Only the open panels are refreshed; others are updated by loadContentsOfItem() when their
    // menu is chosen.
    if (_activeMenuLevel1) _activeMenuLevel1->update();
    if (_activeMenuLevel2) _activeMenuLevel2->update();
}

// No panel is made here. Setting _built is what allows loadContentsOfItem() to make them as they
// are needed.
void SettingsController::buildMenu() {
    _loading = true;
    _built = true;
    _loading = false;
}

// ---- Panels

template <typename Panel>
std::shared_ptr<Panel> SettingsController::prepare(std::shared_ptr<Panel> panel, int levels, const char* tooltip,
                                                   const char* tooltipKey) {
    panel->setLevelsNeeded(levels);
    panel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The panel keeps a pointer back to the bar, so a newly added kind of panel also has to be in
    // the destructor's list that clears it.
    panel->setDelegate(this);
    // Panels made without a tooltip pass null for the key too, which is then not used.
    if (tooltip) {
        panel->setTooltip(std::string(tooltip));
        panel->setTooltipDirection(1);
        ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(panel, tooltipKey);
    }
    return panel;
}

// Finds or makes the panel for a submenu type. A panel is made once, at the first request with at
// least one level, and the level count of later requests is ignored. Before that, a request with
// zero levels gets null.
std::shared_ptr<ZNMenuControl> SettingsController::getViewForZNSubmenuType(int type, int levels) {
    const auto o = orientation();
    auto compact = [this](ZNMenuControl& panel) {
        panel.addTargetWithActionForControlEvents(
            this, [this](ui::View& sender) { handleCompactModeChange(&sender); }, SettingsEventCompactMode);
    };
    switch (type) {
        case 1:
            if (!_alphaSlider && levels > 0) {
                _alphaSlider = prepare(std::make_shared<ZNMenuAlphaSlider>(getFrameMenuItem(o)), levels, "Fill Opacity",
                                       "FillSettings");
                listenToColors(*_alphaSlider,
                               {SettingsEventAlphaBegan, SettingsEventAlphaChanged, SettingsEventAlphaEnded});
                compact(*_alphaSlider);
            }
            return _alphaSlider;
        case 2:
        case 9:
        case 10: {
            // Three colour pickers share this code: types 2, 9 and 10 stand for menus 1, 2 and 3,
            // the fill, stroke and text. The reference matters, since the new panel must land in
            // the member and not in a copy.
            auto& field = type == 2 ? _colorSlider : type == 9 ? _colorStroke : _colorText;
            if (!field && levels > 0) {
                const std::uint32_t menu = type == 2 ? 1 : type == 9 ? 2 : 3;
                field = prepare(std::make_shared<ZNMenuColorPicker>(getFrameForLevel(0, levels)), levels,
                                type == 2   ? "Fill color"
                                : type == 9 ? "Stroke color"
                                            : "Text color",
                                type == 2   ? "FillSettings"
                                : type == 9 ? "StrokeSettings"
                                            : "TextSettings");
                field->addContentsWithRows(type == 2 ? 5 : 2, menu);
                // The handlers tell the pickers apart by this number alone, so a wrong one would
                // send a stroke colour to the fill.
                field->setActiveMenu(menu);
                if (type == 2) {
                    // Only the fill picker is connected to gradients, in step with
                    // handleGradientValueChanged(), which accepts menu 1 alone.
                    listenToColors(*field,
                                   {SettingsEventShadow, SettingsEventGradient, SettingsEventColor,
                                    SettingsEventAlphaBegan, SettingsEventAlphaChanged, SettingsEventAlphaEnded});
                } else {
                    listenToColors(*field, {SettingsEventShadow, SettingsEventColor});
                    compact(*field);
                    listenToColors(*field,
                                   {SettingsEventAlphaBegan, SettingsEventAlphaChanged, SettingsEventAlphaEnded});
                }
            }
            return field;
        }
        case 3:
            if (!_strokeSettingsView && levels > 0) {
                _strokeSettingsView =
                    prepare(std::make_shared<ZNMenuStroke>(getFrameMenuItem(o)), levels, nullptr, nullptr);
                // The closures hold a plain pointer: a shared one, stored in the panel's own
                // targets, would make the panel keep itself alive.
                auto* p = _strokeSettingsView.get();
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleLineWidthValueChanged(*p); }, SettingsEventLineWidth);
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleStrokeStyleChange(*p); }, SettingsEventDashStyle);
                compact(*p);
            }
            return _strokeSettingsView;
        case 4:
            if (!_connectionsLvl1 && levels > 0) {
                _connectionsLvl1 =
                    prepare(std::make_shared<ZNMenuConnectionStyle>(getFrameMenuItem(o)), levels, nullptr, nullptr);
                auto* p = _connectionsLvl1.get();
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleConnectionStyleChange(*p); }, SettingsEventConnectionStyle);
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleConnectionRadiusChange(*p); }, SettingsEventFilletRadius);
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleConnectionFlip(*p); }, SettingsEventConnectionFlip);
                compact(*p);
            }
            return _connectionsLvl1;
        case 5:
            if (!_connectionsLvl2 && levels > 0) {
                _connectionsLvl2 =
                    prepare(std::make_shared<ZNMenuConnectionHeads>(getFrameMenuItem(o)), levels, nullptr, nullptr);
                auto* p = _connectionsLvl2.get();
                auto tail = [this, p](ui::View&) { handleConnectionTailChange(*p); };
                auto head = [this, p](ui::View&) { handleConnectionHeadChange(*p); };
                p->addTargetWithActionForControlEvents(this, tail, SettingsEventTailArrow);
                p->addTargetWithActionForControlEvents(this, head, SettingsEventHeadArrow);
                // A swap changes both ends at once, so it runs the tail and the head handler, each
                // reading its own new style from the panel.
                p->addTargetWithActionForControlEvents(this, tail, SettingsEventSwapArrows);
                p->addTargetWithActionForControlEvents(this, head, SettingsEventSwapArrows);
                compact(*p);
            }
            return _connectionsLvl2;
        case 6:
            if (!_textSettingsView && levels > 0) {
                _textSettingsView =
                    prepare(std::make_shared<ZNMenuText>(getFrameMenuItem(o), _state), levels, nullptr, nullptr);
                auto* p = _textSettingsView.get();
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleTextSizeChange(*p); }, SettingsEventFontSize);
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleTextAlignmentChange(*p); }, SettingsEventTextAlignment);
                // Two events can report a new font. Both lead to the same handler, which reads the
                // name from the panel.
                for (std::uint32_t event : {SettingsEventFontName, SettingsEventFontNameAlt}) {
                    p->addTargetWithActionForControlEvents(
                        this, [this, p](ui::View&) { handleFontChange(*p); }, event);
                }
                compact(*p);
            }
            return _textSettingsView;
        case 7:
            if (!_canvasSettingsView && levels > 0) {
                _canvasSettingsView =
                    prepare(std::make_shared<ZNMenuCanvas>(getFrameMenuItem(o)), levels, nullptr, nullptr);
                auto* p = _canvasSettingsView.get();
                compact(*p);
                // These handlers share one signature, so a table connects them; a new canvas event
                // needs only another row.
                const std::pair<std::uint32_t, void (SettingsController::*)(ZNMenuCanvas&)> handlers[] = {
                    {SettingsEventCanvasSize, &SettingsController::handleCanvasSizeChange},
                    {SettingsEventCanvasAutoSize, &SettingsController::handleCanvasAutoSizeOnChange},
                    {SettingsEventSnap, &SettingsController::handleCanvasSnapChange},
                    {SettingsEventRecognition, &SettingsController::handleCanvasRecognitionChange},
                    {SettingsEventGrid, &SettingsController::handleCanvasGridChange},
                    {SettingsEventCanvasOrientation, &SettingsController::handleCanvasOrientationChange},
                };
                // Taken apart by name, not by a structured binding: clang before 16 cannot capture bindings.
                for (const auto& entry : handlers) {
                    const auto handler = entry.second;
                    p->addTargetWithActionForControlEvents(
                        this, [this, p, handler](ui::View&) { (this->*handler)(*p); }, entry.first);
                }
            }
            return _canvasSettingsView;
        case 8:
            if (!_backgroundsView && levels > 0) {
                // This panel can span several levels, so it starts from a frame of that height and
                // not from the one-level frame.
                _backgroundsView = prepare(std::make_shared<ZNMenuBackgrounds>(getFrameForLevel(0, levels)), levels,
                                           "Background", "CanvasSettings");
                auto* p = _backgroundsView.get();
                p->addTargetWithActionForControlEvents(
                    this, [this, p](ui::View&) { handleBackgroundChange(*p); }, SettingsEventBackground);
                compact(*p);
            }
            return _backgroundsView;
        default:
            // An unknown type has no panel, and loadContentsOfItem() passes over it.
            return nullptr;
    }
}

}  // namespace skemo
