/*
 * Edits font size, alignment and font name on two sliding screens plus a fixed stepper. Choices
 * made in the controls are stored in the panel first and then announced to its targets, while
 * update() pulls values from the settings target and announces nothing itself. The font chooser is
 * a separate controller: opening it marks it visible, locks the bar and hands it to the presenter,
 * and removeFontController undoes those steps, whether the chooser has finished or the bar is
 * hiding. Its visible flag decides whether dismissFonts has work to do.
 */
#include "controls/ZNMenuText.h"

#include <cmath>

#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ToolbarButtonType.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/MainObject.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace skemo {

namespace {

constexpr const char* kTipKey = "TextSettings";
constexpr const char* kSecondTipKey = "TextSettings2";
constexpr float kButtonFontSize = 15.0f;

// The editor, which shows and takes away the font chooser, as the settings bar names it.
editor::SettingsControllerDelegate* fontsPresenter(ZNMenuControl& panel) {
    // Null comes back when the panel has no delegate, or when its presenter is missing or does not
    // implement the interface, so callers test the result.
    ZNMenuControlDelegate* owner = menuDelegate(panel);
    if (owner == nullptr) return nullptr;
    return dynamic_cast<editor::SettingsControllerDelegate*>(owner->getPresenter(panel));
}

}  // namespace

// The state is kept by reference and must outlive the panel.
ZNMenuText::ZNMenuText(const geom::Rect& frame, const MainObject& state, std::shared_ptr<const ZNFontCatalog> catalog)
    : ZNMenuControl(frame), _state(state) {
    setCompactModeImagesNamed("moreText");
    createLeftContainer();
    createRightContainer();
    _fontController = std::make_shared<ZNFontController>(std::move(catalog));
    _fontController->setVisible(false);
    _fontController->setDelegate(this);
    _firstScreen = true;
    // The screen out of view lies beside the panel and must not show.
    setClipsToBounds(true);
    addEvent(SettingsEventFontSize);
    addEvent(SettingsEventTextAlignment);
    addEvent(SettingsEventFontName);
    addEvent(SettingsEventFontNameAlt);
}

std::shared_ptr<ZNCustomButton> ZNMenuText::sideButton(const std::string& name, geom::Point origin) {
    auto button = ZNCustomButton::withImageBase(name, ToolbarButtonTypeNone, origin);
    button->setFrame({origin, {24, 46}});
    // A raw pointer is captured because the button holds this callback: a shared pointer would
    // make the button keep itself alive.
    ZNCustomButton* raw = button.get();
    button->addTarget(
        this, [this, raw](ui::Control&, const ui::Event*) { sideButtonClicked(*raw); }, ui::ControlEventTouchUpInside);
    return button;
}

// Leaves the touch action to the caller and the title to setFontName. The picture name is a base:
// "selectText" loads selectText.png and selectText_high.png.
std::shared_ptr<ZNCustomButton> ZNMenuText::fontButton(const geom::Rect& frame, const char* tip,
                                                       const std::string& picture) {
    auto button = ZNCustomButton::create(frame);
    button->setTooltip(std::string(tip));
    button->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(button, kTipKey);
    button->setType(ToolbarButtonTypeFont);
    button->setBackgroundImage(ui::StretchableImage(ui::imageNamed(picture + ".png")), ui::ControlStateNormal);
    button->setBackgroundImage(ui::StretchableImage(ui::imageNamed(picture + "_high.png")),
                               ui::ControlStateHighlighted);
    button->setTitleColor(settingsTextColor());
    button->setTitleShadowColor(gfx::Color::white());
    button->setTitleShadowOffset({0, 2});
    return button;
}

// Components are added in stacking order: the font row gets y = 0 and the stepper row y = 56. The
// font row is placed within the left container and the stepper row within the normal view, yet the
// two share an origin while the first screen is in view.
void ZNMenuText::createLeftContainer() {
    const float w = frame().size.width;
    _leftContainer = ui::View::create({0, 0, w, 46});

    _btnFontFamily = fontButton({0, 0, 290, 46}, "Font", "selectText");
    // The name reads from the left and shrinks to fit; the right end stays clear for the picture's arrow.
    _btnFontFamily->setTitleAlignment(ui::TextAlignment::Left);
    _btnFontFamily->setTitleMinimumFontSize(8.0f);
    ui::EdgeInsets insets = _btnFontFamily->titleEdgeInsets();
    insets.left += 12;
    insets.right += 17;
    _btnFontFamily->setTitleEdgeInsets(insets);
    _btnFontFamily->addTarget(
        this, [this](ui::Control&, const ui::Event*) { fontFamilySelected(); }, ui::ControlEventTouchUpInside);
    auto fontRow = ui::View::create(_btnFontFamily->frame());
    fontRow->addSubview(_btnFontFamily);
    _leftContainer->addSubview(fontRow);
    addComponent(fontRow);

    _sizeControl = std::make_shared<ZNSizerControl>(geom::Rect{0, 0, 316, 46},
                                                    std::array<std::string, 2>{"btnTextSmaller", "btnTextBigger"});
    _sizeControl->setTooltip(std::string("Font Size"));
    _sizeControl->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_sizeControl, kTipKey);
    _sizeControl->setType(ToolbarButtonTypeFontSize);
    _sizeControl->addTargetWithActionForControlEvents(
        this,
        [this](ui::View&) {
            _fontSize = static_cast<float>(_sizeControl->value());
            performActionOnTargetsForEvent(SettingsEventFontSize, *this);
        },
        SettingsEventTouchUp);
    _sizeControl->setMin(6);
    _sizeControl->setMax(150);
    _sizeControl->setValue(static_cast<int>(std::trunc(_fontSize)));
    // The stepper does not move with the screens, so it sits in the normal view itself.
    auto sizeRow = ui::View::create(_sizeControl->frame());
    sizeRow->addSubview(_sizeControl);
    normalModeView().addSubview(sizeRow);
    addComponent(sizeRow);

    // In a panel 316 wide the arrow starts at 292, just past the font button's right edge at 290.
    _btnNextMenu = sideButton("btnMoreRight", {w - 24, 0});
    _leftContainer->addSubview(_btnNextMenu);
    normalModeView().addSubview(_leftContainer);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureRecognizerState::Ended) moveToSecondScreen(true);
    });
    swipe->setDirection(ui::SwipeDirectionLeft);
    _leftContainer->addGestureRecognizer(swipe);
}

// At a width of 316 the arrow takes 0 to 24, the alignment row 24 to 144 and the face button 178
// to 316. This container is not added as a component, so arranging the rows leaves its sliding
// position alone.
void ZNMenuText::createRightContainer() {
    const float w = frame().size.width;
    _rightContainer = ui::View::create({kScreenOffset, 0, w, 46});
    _btnPreviousMenu = sideButton("btnMoreLeft", {0, 0});

    _alignControl = std::make_shared<ZNSegmentedControl>(geom::Rect{24, 0, 120, 46});
    _alignControl->setTooltip(std::string("Text Align"));
    _alignControl->setTooltipDirection(ToolTipDirectionAbove);
    ZNToolTipCenter::sharedCenter().addToolTipObjectForKey(_alignControl, kTipKey);
    _alignControl->setSegments(3);
    _alignControl->setType(ToolbarButtonTypeTextAlignment);
    _alignControl->addSegmentsWithImagesAndValues({"btnTextLeft", "btnTextCenter", "btnTextRight"},
                                                  base::Array{base::Value(0), base::Value(1), base::Value(2)});
    _alignControl->addTargetWithActionForControlEvents(
        this,
        [this](ui::View& button) {
            // The action's argument supplies the tag that becomes the alignment; it is stored
            // before the targets are told.
            _textAlign = button.tag();
            performActionOnTargetsForEvent(SettingsEventTextAlignment, *this);
        },
        SettingsEventTouchUp);

    _btnFontFace = fontButton({w - 138, 0, 138, 46}, "Font Face", "selectFace");
    _btnFontFace->addTarget(
        this, [this](ui::Control&, const ui::Event*) { fontFaceSelected(); }, ui::ControlEventTouchUpInside);

    _rightContainer->addSubview(_btnPreviousMenu);
    _rightContainer->addSubview(_alignControl);
    _rightContainer->addSubview(_btnFontFace);
    normalModeView().addSubview(_rightContainer);
    auto swipe = std::make_shared<ui::SwipeGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() == ui::GestureRecognizerState::Ended) moveToSecondScreen(false);
    });
    swipe->setDirection(ui::SwipeDirectionRight);
    _rightContainer->addGestureRecognizer(swipe);
}

// Both containers travel the same 768 points, so they keep their distance: the left goes from 0 to
// -768 as the right goes from 768 to 0. Asking for the screen already shown sets the same frames
// again. _firstScreen is not touched here, which is why a swipe leaves it unchanged.
void ZNMenuText::moveToSecondScreen(bool second) {
    const float w = frame().size.width;
    ui::View::animate(kScreenMoveDuration, [&] {
        _leftContainer->setFrame({second ? -kScreenOffset : 0.0f, 0, w, 46});
        _rightContainer->setFrame({second ? 0.0f : kScreenOffset, 0, w, 46});
    });
}

void ZNMenuText::sideButtonClicked(ZNCustomButton& button) {
    // Both arrows share this handler; a button other than the next arrow means going back.
    const bool second = &button == _btnNextMenu.get();
    moveToSecondScreen(second);
    // The slide above happens either way; what follows concerns tips alone.
    if (!_state.showToolTips()) return;
    ZNToolTipCenter& tips = ZNToolTipCenter::sharedCenter();
    tips.hideQuickTipsAnimated(false);
    _firstScreen = !second;
    // The tips are laid out over the editor's view, which holds the settings bar.
    ZNMenuControlDelegate* owner = menuDelegate(*this);
    ui::ViewController* presenter = owner ? owner->getPresenter(*this) : nullptr;
    if (presenter == nullptr) return;
    const ui::Application* app = ui::Application::shared();
    // Landscape is passed on as LandscapeLeft whichever side is up, and a null application counts
    // as portrait.
    const bool landscape = app && ui::isLandscape(app->orientation());
    tips.showSettingsTipsFromView(
        *presenter->view(), second ? kSecondTipKey : kTipKey,
        landscape ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::Portrait);
}

void ZNMenuText::fontFamilySelected() { openFonts(true); }

void ZNMenuText::fontFaceSelected() { openFonts(false); }

// The chooser is prepared before it is presented: mode and name go in ahead of update(), and the
// bar is locked before the presenter shows the chooser.
void ZNMenuText::openFonts(bool families) {
    _fontController->setVisible(true);
    _fontController->setFontFamiliesMode(families);
    _fontController->setFontName(_fontName);
    _fontController->update();
    if (ZNMenuControlDelegate* owner = menuDelegate(*this)) owner->lockSettings();
    if (editor::SettingsControllerDelegate* presenter = fontsPresenter(*this)) {
        presenter->showFontsMenu(*_fontController);
    }
}

void ZNMenuText::removeFontController() {
    if (editor::SettingsControllerDelegate* presenter = fontsPresenter(*this)) {
        presenter->removeFontsMenu(*_fontController);
    }
    // The chooser is gone: a later hide of the bar has nothing to take away, and the bar may collapse again.
    _fontController->setVisible(false);
    // Balances the lockSettings call in openFonts.
    if (ZNMenuControlDelegate* owner = menuDelegate(*this)) owner->unlockSettings();
}

// The flag check keeps a hide of the bar from sending unlockSettings when the chooser was not
// open.
void ZNMenuText::dismissFonts() {
    if (_fontController->visible()) removeFontController();
}

void ZNMenuText::fontControllerDidFinish(ZNFontController&) { removeFontController(); }

// The panel's name and titles are current before the targets hear of the change. The event is sent
// even if the same name is picked again, since the early return in setFontName ends just that
// call.
void ZNMenuText::fontNameChanged(const std::string& fontName) {
    setFontName(fontName);
    performActionOnTargetsForEvent(SettingsEventFontName, *this);
}

// Both update() and the chooser come through here. No event is sent, so a name read from the
// target is not announced back to it. An empty name has no effect on a new panel, because
// _fontName starts empty.
void ZNMenuText::setFontName(const std::string& fontName) {
    if (fontName == _fontName) return;
    _fontName = fontName;
    // The titles are set even when no font is found for the name; the buttons then receive an
    // empty optional.
    const std::optional<text::Font> font = text::Font::named(_fontName, kButtonFontSize);
    _btnFontFamily->setTitleFont(font);
    _btnFontFamily->setTitle(_fontName);
    _btnFontFace->setTitleFont(font);
    _btnFontFace->setTitle(fontFaceForFontNamed(_fontName));
}

void ZNMenuText::update() {
    ZNMenuControl::update();
    ZNSettingsTarget* target = targetForMenu(*this);
    if (target == nullptr) return;
    if (auto size = target->fontSize()) {
        // The field keeps the fraction while the stepper gets whole points: 12.7 is stored and 12
        // goes to the stepper.
        _fontSize = *size;
        _sizeControl->setValue(static_cast<int>(std::trunc(_fontSize)));
    }
    if (auto align = target->textAlignment()) {
        _textAlign = *align;
        _alignControl->selectSegmentForValue(_textAlign);
    }
    if (auto name = target->fontName()) setFontName(*name);
}

}  // namespace skemo
