#include "app/NotYetAvailable.h"

#include "editor/services/HelpScreen.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace skemo {

namespace {

void sayMissing(const char* what) { base::log("%s is not available in this build yet", what); }

// A page that only says which screen is missing, for the screens the navigation stack shows.
class MissingScreen : public ui::ViewController {
public:
    explicit MissingScreen(std::string message) : _message(std::move(message)) {}
    std::string className() const override { return "MissingScreen"; }
    void viewDidLoad() override {
        auto label = ui::Label::create(view()->bounds());
        label->setText(_message);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        view()->addSubview(label);
    }

private:
    std::string _message;
};

// A screen of the navigation stack that is not built: all it shows is its page saying so.
template <class Screen>
class MissingPage : public Screen {
public:
    explicit MissingPage(std::string message) : _screen(std::make_shared<MissingScreen>(std::move(message))) {}
    std::shared_ptr<ui::ViewController> viewController() override { return _screen; }

private:
    std::shared_ptr<ui::ViewController> _screen;
};

}  // namespace

std::shared_ptr<editor::HelpScreen> NotYetAvailableHelp::makeHelpScreen(editor::HelpScreenDelegate&) {
    sayMissing("Help");
    return std::make_shared<MissingPage<editor::HelpScreen>>("Help is not available in this build yet.");
}

}  // namespace skemo
