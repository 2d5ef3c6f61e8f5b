#include "app/NotYetAvailable.h"

#include "editor/services/HelpScreen.h"
#include "editor/services/OrganizerViewController.h"
#include "editor/services/ZNWelcomeView.h"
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

class Organizer : public editor::OrganizerViewController {
public:
    std::shared_ptr<ui::ViewController> viewController() override { return _screen; }
    void setOrganizerState(int) override {}
    void showLoadingScreen() override {}
    void removeLoadingScreen() override {}
    void addNoteByDate(base::Date, const std::string&, bool) override {}
    void loadDocumentWithID(const std::optional<std::string>&) override {}
    void updateThumbIconForID(const std::string&) override {}

private:
    std::shared_ptr<ui::ViewController> _screen =
        std::make_shared<MissingScreen>("The document organizer is not available in this build yet.");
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

std::shared_ptr<editor::OrganizerViewController> NotYetAvailableOrganizer::makeOrganizer() {
    sayMissing("The document organizer");
    return std::make_shared<Organizer>();
}

std::shared_ptr<editor::ZNWelcomeView> NotYetAvailableOrganizer::makeWelcomeView(editor::ZNWelcomeViewDelegate&) {
    sayMissing("The welcome screen");
    return std::make_shared<MissingPage<editor::ZNWelcomeView>>(
        "The welcome screen is not available in this build yet.");
}

void NotYetAvailableOrganizer::deleteIconForID(const std::string&) {}

void NotYetAvailableOrganizer::deleteBackgroundForID(const std::string&) {}

bool NotYetAvailableOrganizer::deleteDocumentForID(const std::string&) {
    sayMissing("Deleting documents from the organizer");
    return false;
}

std::shared_ptr<editor::HelpScreen> NotYetAvailableHelp::makeHelpScreen(editor::HelpScreenDelegate&) {
    sayMissing("Help");
    return std::make_shared<MissingPage<editor::HelpScreen>>("Help is not available in this build yet.");
}

}  // namespace skemo
