#pragma once

#include <memory>
#include <string>

#include "controls/ZNFontController.h"
#include "controls/ZNMenuControl.h"
#include "controls/ZNSegmentedControl.h"
#include "controls/ZNSizerControl.h"
#include "controls/base/ZNCustomButton.h"

namespace skemo {

class MainObject;

// The settings panel of item labels. Its top row holds two screens of the panel's width side by side, one in
// view: the font button with an arrow to the second screen, and the arrow back with the alignment row and the
// face button. Arrows and horizontal swipes move between them. Below stays the font-size stepper, 6 to 150
// points. The font and face buttons open the font chooser, which the editor shows over the settings bar.
class ZNMenuText : public ZNMenuControl, public ZNFontControllerDelegate {
public:
    static constexpr double kScreenMoveDuration = 0.5;
    // Where the screen out of view waits, left of the panel or right of it.
    static constexpr float kScreenOffset = 768.0f;

    // The state tells whether tips are switched on; the catalogue is the font chooser's.
    ZNMenuText(const geom::Rect& frame, const MainObject& state,
               std::shared_ptr<const ZNFontCatalog> catalog = ZNFontCatalog::installed());
    std::string className() const override { return "ZNMenuText"; }

    void update() override;

    // Shows the name on the font button and its face on the face button, each set in that font; nothing when
    // the name is the one shown.
    void setFontName(const std::string& fontName);
    const std::string& fontName() const { return _fontName; }
    float fontSize() const { return _fontSize; }
    void setFontSize(float size) { _fontSize = size; }
    int textAlign() const { return _textAlign; }
    void setTextAlign(int align) { _textAlign = align; }
    // Which screen the settings tips belong to; only the arrow buttons change it, and only while tips are on.
    bool firstScreen() const { return _firstScreen; }
    void setFirstScreen(bool first) { _firstScreen = first; }
    static std::string fontFaceForFontNamed(const std::string& fontName) {
        return ZNFontController::fontFaceForFontNamed(fontName);
    }

    // Opens the chooser on the families or on the faces of the current font, and locks the settings bar.
    void fontFamilySelected();
    void fontFaceSelected();
    // The settings bar hides: the chooser goes with it when it is shown.
    void dismissFonts();
    void fontNameChanged(const std::string& fontName) override;
    void fontControllerDidFinish(ZNFontController& chooser) override;

    ui::View& leftContainer() const { return *_leftContainer; }
    ui::View& rightContainer() const { return *_rightContainer; }
    ZNCustomButton& btnFontFamily() const { return *_btnFontFamily; }
    ZNCustomButton& btnFontFace() const { return *_btnFontFace; }
    ZNCustomButton& btnNextMenu() const { return *_btnNextMenu; }
    ZNCustomButton& btnPreviousMenu() const { return *_btnPreviousMenu; }
    ZNSizerControl& sizeControl() const { return *_sizeControl; }
    ZNSegmentedControl& alignControl() const { return *_alignControl; }
    ZNFontController& fontController() const { return *_fontController; }

private:
    void createLeftContainer();
    void createRightContainer();
    std::shared_ptr<ZNCustomButton> sideButton(const std::string& name, geom::Point origin);
    std::shared_ptr<ZNCustomButton> fontButton(const geom::Rect& frame, const char* tip, const std::string& picture);
    void sideButtonClicked(ZNCustomButton& button);
    // Slides the second screen into view, or the first back.
    void moveToSecondScreen(bool second);
    void openFonts(bool families);
    // Takes the chooser away, clears its shown flag and lets the settings bar go.
    void removeFontController();

    const MainObject& _state;
    std::shared_ptr<ui::View> _leftContainer, _rightContainer;
    std::shared_ptr<ZNCustomButton> _btnFontFamily, _btnFontFace, _btnNextMenu, _btnPreviousMenu;
    std::shared_ptr<ZNSizerControl> _sizeControl;
    std::shared_ptr<ZNSegmentedControl> _alignControl;
    std::shared_ptr<ZNFontController> _fontController;
    std::string _fontName;
    float _fontSize = 0.0f;
    int _textAlign = 0;
    bool _firstScreen = true;
};

}  // namespace skemo
