#pragma once

#include <memory>
#include <string>

#include "controls/base/ZNCustomButton.h"
#include "editor/services/ZNWelcomeView.h"
#include "editor/services/ZNWelcomeViewDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace skemo {

class MainObject;

// The first start's greeting: over the launch picture and a dimming veil a welcome card slides down, with two check
// boxes (quick tips, the demo), a button to the other edition's store page and OK, which slides the card up and
// hands over to the application delegate.
class ZNWelcomeView : public ui::ViewController, public editor::ZNWelcomeView {
public:
    static constexpr double kSlideDuration = 0.8;
    static constexpr const char* kShowDemo = "showDemo";

    ZNWelcomeView(MainObject& state, base::UserDefaults& defaults = base::UserDefaults::standardUserDefaults());
    std::string className() const override { return "ZNWelcomeView"; }
    std::shared_ptr<ui::ViewController> viewController() override;

    editor::ZNWelcomeViewDelegate* delegate() const { return _delegate; }
    void setDelegate(editor::ZNWelcomeViewDelegate* delegate) { _delegate = delegate; }

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, double duration) override;
    void buttonClicked(ZNCustomButton& box);
    void slideDown();
    void slideUp();
    void goToAppStore();

    int yPos() const { return _yPos; }
    ui::View& mainView() const { return *_mainView; }
    ui::ImageView& background() const { return *_background; }
    ZNCustomButton& tipsBox() const { return *_tipsBox; }
    ZNCustomButton& demoBox() const { return *_demoBox; }
    ZNCustomButton& okButton() const { return *_ok; }

private:
    void continueForward();
    void placeForOrientation(bool landscape);

    MainObject& _state;
    base::UserDefaults& _defaults;
    editor::ZNWelcomeViewDelegate* _delegate = nullptr;
    std::shared_ptr<ui::ImageView> _background;
    std::shared_ptr<ui::View> _mainView;
    std::shared_ptr<ZNCustomButton> _tipsBox, _demoBox, _ok, _edition;
    int _yPos = 0;
};

}  // namespace skemo
