#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/ZNSettingsReceiver.h"
#include "controls/ZNSettingsTarget.h"
#include "editor/services/SettingsController.h"
#include "platform/foundation/Connection.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/geometry/Rect.h"
#include "platform/ui/GestureRecognizerDelegate.h"
#include "platform/ui/View.h"

namespace ui {
class ImageView;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace skemo {

namespace editor {
class SettingsControllerDelegate;
}

class MainObject;
class ZNCenteringScrollView;
class ZNCustomButton;
class ZNMenuAlphaSlider;
class ZNMenuBackgrounds;
class ZNMenuCanvas;
class ZNMenuColorPicker;
class ZNMenuConnectionHeads;
class ZNMenuConnectionStyle;
class ZNMenuControl;
class ZNMenuStroke;
class ZNMenuText;
class ZNSelectorItem;
class ZNShapeModelObject;
class ZNToolTip;

// Posted after every move of the settings bar, with no object and {"frame", "interfaceOrientation", "animated"}.
inline constexpr const char* SettingsFrameChangeNotification = "SettingsFrameChangeNotification";
// Posted by the canvas panel's orientation swap with the bar as object and {"Message": "Portrait"/"Landscape"}.
inline constexpr const char* CanvasOrientationChangeNotification = "CanvasOrientationChangeNotification";

// The menus the bar offers.
enum SettingsMenuType : std::uint32_t {
    SettingsMenuFill = 1,
    SettingsMenuStroke = 2,
    SettingsMenuText = 3,
    SettingsMenuConnection = 4,
    SettingsMenuCanvas = 5,
};

// The kind of selection the menus were last worked out for.
enum SettingsSelectionStyle : std::uint32_t {
    SettingsSelectionNone = 0,
    SettingsSelectionShapes = 1,
    SettingsSelectionWithText = 2,
    SettingsSelectionLines = 3,
    SettingsSelectionConnections = 4,
    SettingsSelectionMixed = 6,
};

// The settings bar at the bottom of the editor: an arrow button, a selector of one icon per settings menu, and
// below it one or two stacked rows of the chosen menu's panels. It works out the menus from the selection and the
// mode, makes each panel the first time it is shown, and applies every panel change to the selection or to the
// drawing defaults (SettingsController+Targets.cpp). It slides between a shown and a collapsed place, each with a
// frame per orientation.
//
// Main thread only. The delegate (the editor) and the state outlive the bar.
class SettingsController : public editor::SettingsController,
                           public ZNMenuControlDelegate,
                           public ui::GestureRecognizerDelegate {
public:
    static constexpr double kSlideDuration = 0.5;
    static constexpr double kFadeDuration = 0.3;

    // The configuration worked out from the selection.
    struct Configuration {
        std::vector<std::uint32_t> options;
        int selected = 0;
        std::uint32_t style = SettingsSelectionNone;
    };

    SettingsController(const geom::Rect& frame, editor::SettingsControllerDelegate& delegate, MainObject& state,
                       base::NotificationCenter& center);
    ~SettingsController() override;

    // ---- What the editor calls
    std::shared_ptr<ui::View> view() override;
    bool hidden() const override { return _hidden; }
    void setHidden(bool hidden) override { _hidden = hidden; }
    bool locked() const override { return _locked; }
    void show() override;
    void hide() override { hideSettingsAnimated(true); }
    void hideSettingsAnimated(bool animated) override;
    void fadeIn(bool in) override;
    void setHideOnSwipe(bool hideOnSwipe) override { _hideOnSwipe = hideOnSwipe; }
    bool hideOnSwipe() const { return _hideOnSwipe; }
    void update() override;
    void reload() override;
    void updateOrientation(ui::InterfaceOrientation orientation, bool animated) override;
    void updateOrientation(ui::InterfaceOrientation orientation) { updateOrientation(orientation, true); }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    void actiateShowHide();

    // ---- What the panels ask
    ZNSettingsTarget* getTargetForMenu(ZNMenuControl& panel) override;
    ui::ViewController* getPresenter(ZNMenuControl& panel) override;
    void lockSettings() override { _locked = true; }
    void unlockSettings() override { _locked = false; }

    // ---- Menus (SettingsController.cpp)
    Configuration getSettingsConfiguration() const;
    void handleSelectionChange(const base::Notification& notification);
    void resetMenuSelectorWithItems(const std::vector<std::uint32_t>& types);
    std::shared_ptr<ZNSelectorItem> getSelectorItemForType(std::uint32_t type);
    const base::Dictionary* getMenuDescriptionForType(std::int64_t type);
    void menuItemSelected(int index, bool animated);
    void loadActiveMenuContents();
    void loadContentsOfItem(ZNSelectorItem& item);
    ui::View* getMenuLevelForIndex(std::size_t index);
    void removeSelectorSubmenusFromView(ZNSelectorItem& item);
    std::shared_ptr<ZNMenuControl> getViewForZNSubmenuType(int type, int levels);
    void handleCompactModeChange(ui::View* sender);
    void buildMenu();

    // ---- Geometry
    static geom::Rect shownFrame(ui::InterfaceOrientation orientation);
    static geom::Rect hiddenFrame(ui::InterfaceOrientation orientation);
    static geom::Rect getLevelFrame(int position, int level);
    static geom::Rect getFrameForLevel(int level, int levels);
    geom::Rect getFrameMenuItem(ui::InterfaceOrientation orientation) const;

    // ---- Handlers (SettingsController+Targets.cpp), each with the sending panel.
    void handleCanvasSnapChange(ZNMenuCanvas& panel);
    void handleCanvasRecognitionChange(ZNMenuCanvas& panel);
    void handleCanvasGridChange(ZNMenuCanvas& panel);
    void handleCanvasSizeChange(ZNMenuCanvas& panel);
    void handleCanvasAutoSizeOnChange(ZNMenuCanvas& panel);
    void handleCanvasOrientationChange(ZNMenuCanvas& panel);
    void handleConnectionStyleChange(ZNMenuConnectionStyle& panel);
    void handleConnectionRadiusChange(ZNMenuConnectionStyle& panel);
    void handleConnectionFlip(ZNMenuConnectionStyle& panel);
    void handleConnectionTailChange(ZNMenuConnectionHeads& panel);
    void handleConnectionHeadChange(ZNMenuConnectionHeads& panel);
    void handleLineWidthValueChanged(ZNMenuStroke& panel);
    void handleStrokeStyleChange(ZNMenuStroke& panel);
    void handleTextSizeChange(ZNMenuText& panel);
    void handleTextAlignmentChange(ZNMenuText& panel);
    void handleFontChange(ZNMenuText& panel);
    void handleBackgroundChange(ZNMenuBackgrounds& panel);
    // The colour handlers read the menu kind, the opacity and the value of a colour or opacity panel.
    struct ColorInput {
        std::uint32_t menu = 0;
        float alpha = 0.0f;
        base::Value value;
    };
    void handleColorValueChanged(ZNMenuControl& panel, const ColorInput& input);
    void handleAlphaValueChanged(ZNMenuControl& panel, const ColorInput& input);
    void handleAlphaValueChangeBegan(ZNMenuControl& panel, const ColorInput& input);
    void handleAlphaValueChangeEnded(ZNMenuControl& panel, const ColorInput& input);
    void handleShadowValueChanged(ZNMenuControl& panel, const ColorInput& input);
    void handleGradientValueChanged(ZNMenuControl& panel, const ColorInput& input);
    // The object a panel's change goes to: the state for the canvas and background panels, otherwise the
    // editor's target.
    ZNSettingsReceiver& receiverForMenu(ZNMenuControl& panel);

    // ---- Parts, for the editor and tests
    std::uint32_t activeMenu() const { return _activeMenuType; }
    void setActiveMenu(std::uint32_t type) { _activeMenuType = type; }
    std::uint32_t activeMenuStyle() const { return _activeMenuStyle; }
    int activeMenuIndex() const { return _activeMenuIndex; }
    ZNMenuControl* activeMenuLevel1() const { return _activeMenuLevel1; }
    ZNMenuControl* activeMenuLevel2() const { return _activeMenuLevel2; }
    bool built() const { return _built; }
    ZNCenteringScrollView& settingsSelector() const { return *_settingsSelector; }
    ZNCustomButton& arrowDirection() const { return *_arrowDirection; }
    ui::View& contents() const { return *_contents; }
    const std::vector<std::shared_ptr<ui::View>>& menuLevels() const { return _arrMenuLevels; }
    const std::vector<std::shared_ptr<ZNSelectorItem>>& loadedMenuItems() const { return _loadedMenuItems; }
    ZNToolTip* arrowTip() const { return _arrowTip.get(); }
    ZNMenuText* textSettingsView() const { return _textSettingsView.get(); }
    ZNMenuCanvas* canvasSettingsView() const { return _canvasSettingsView.get(); }
    ZNMenuBackgrounds* backgroundsView() const { return _backgroundsView.get(); }
    ZNMenuColorPicker* colorSlider() const { return _colorSlider.get(); }
    ui::SwipeGestureRecognizer& swipeRecognizer() const { return *_swipe; }
    ui::TapGestureRecognizer& tapRecognizer() const { return *_tap; }

    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override {
        return true;
    }

private:
    class BarView;

    ui::InterfaceOrientation orientation() const;
    std::vector<std::shared_ptr<ZNShapeModelObject>> getSelectedItems();
    void postFrameChange(ui::InterfaceOrientation orientation, bool animated);
    void handleTooltipsForMenuType();
    void setArrowTurned(bool turned);
    template <typename Panel>
    std::shared_ptr<Panel> prepare(std::shared_ptr<Panel> panel, int levels, const char* tooltip,
                                   const char* tooltipKey);
    void listenToColors(ZNMenuControl& panel, const std::vector<std::uint32_t>& events);

    editor::SettingsControllerDelegate& _delegate;
    MainObject& _state;
    base::NotificationCenter& _center;
    std::unique_ptr<ZNSettingsReceiver> _stateReceiver;
    std::unique_ptr<ZNSettingsReceiver> _selectionReceiver;
    bool _hidden = false;
    std::shared_ptr<BarView> _view;
    std::shared_ptr<ui::ImageView> _background;
    std::shared_ptr<ZNCustomButton> _arrowDirection;
    std::shared_ptr<ui::View> _contents;
    std::shared_ptr<ZNMenuCanvas> _canvasSettingsView;
    std::shared_ptr<ZNMenuBackgrounds> _backgroundsView;
    std::shared_ptr<ZNMenuStroke> _strokeSettingsView;
    std::shared_ptr<ZNMenuText> _textSettingsView;
    std::shared_ptr<ZNMenuColorPicker> _colorSlider, _colorStroke, _colorText;
    std::shared_ptr<ZNMenuAlphaSlider> _alphaSlider;
    std::shared_ptr<ZNCenteringScrollView> _settingsSelector;
    std::shared_ptr<ZNMenuConnectionStyle> _connectionsLvl1;
    std::shared_ptr<ZNMenuConnectionHeads> _connectionsLvl2;
    std::optional<base::Dictionary> _menuDescription;
    std::vector<std::shared_ptr<ZNSelectorItem>> _loadedMenuItems;
    std::vector<std::shared_ptr<ui::View>> _arrMenuLevels;
    std::uint32_t _activeMenuType = 0;
    std::uint32_t _activeMenuStyle = 0;
    int _activeMenuIndex = 0;
    ZNMenuControl* _activeMenuLevel1 = nullptr;
    ZNMenuControl* _activeMenuLevel2 = nullptr;
    std::shared_ptr<ZNToolTip> _arrowTip;
    bool _locked = false;
    bool _hideOnSwipe = true;
    bool _loading = false;
    bool _built = false;
    float _arrowTurn = 0.0f;
    std::shared_ptr<ui::SwipeGestureRecognizer> _swipe;
    std::shared_ptr<ui::TapGestureRecognizer> _tap;
    std::vector<base::Connection> _observations;
    // Animation completions hold it weakly, so that one ending after the bar has gone does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace skemo
