// The program's wiring: every service the editor calls above its layer is connected, and the ones whose screens
// are not built yet say so and do nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ServiceWiring.h"
#include "editor/VistalVC.h"
#include "editor/services/ControlsServices.h"
#include "editor/services/ExportServices.h"
#include "editor/services/Exporter.h"
#include "editor/services/HelpScreen.h"
#include "editor/services/HelpScreenDelegate.h"
#include "editor/services/HelpServices.h"
#include "editor/services/OrganizerServices.h"
#include "editor/services/OrganizerViewController.h"
#include "editor/services/SettingsController.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "editor/services/ToolbarBottom.h"
#include "editor/services/ToolbarDelegate.h"
#include "editor/services/ToolbarTop.h"
#include "editor/services/VistalVCMedia.h"
#include "editor/services/ZNWelcomeView.h"
#include "editor/services/ZNWelcomeViewDelegate.h"
#include "export/EditorMedia.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/headless/HeadlessDriver.h"

using namespace skemo;

namespace {

// The editor's side of every service, answering nothing.
class Editor : public editor::ToolbarDelegate,
               public editor::SettingsControllerDelegate,
               public editor::ZNWelcomeViewDelegate,
               public editor::HelpScreenDelegate {
public:
    // One object can stand behind every factory that takes a delegate: each takes the base it
    // needs from this class, so the tests pass the same `editor` to the toolbars, the settings
    // bar, the welcome view and the help screen.
    void toolbarButtonClicked(ZNCustomButton&) override {}
    std::vector<std::shared_ptr<ZNShapeModelObject>> getSelectedItems(editor::SettingsController&) override {
        return {};
    }
    base::Object* targetForSettingsDialog(editor::SettingsController&) override { return nullptr; }
    void showFontsMenu(editor::ZNFontController&) override {}
    void removeFontsMenu(editor::ZNFontController&) override {}
    void continueToStage() override {}
    base::Dictionary getMailData() override { return {}; }
};

// The text of the first label in the screen's view.
std::string shownText(ui::ViewController& screen) {
    // Looks only at direct subviews, in their order; a label nested deeper is not found. With no
    // label the result is an empty string, so a comparison with an expected text fails instead of
    // dereferencing null.
    for (const auto& view : screen.view()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) return label->text();
    }
    return {};
}

// Collects each line logged during a test, so that a test can tell a connected service from one
// that only reports itself missing.
class ServiceWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The line arrives as a view, so it is copied into a string that `said` can still search
        // later. The sink holds `this` and therefore must not outlive the fixture.
        base::setLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    // Replaces the sink that captured `this`; otherwise a line logged after the test would be
    // appended to a destroyed vector.
    void TearDown() override { base::setLogSink({}); }

    // Whether a logged line names the thing and says it is missing.
    bool said(const std::string& what) const {
        // Both texts must stand in the same line, and the match is case-sensitive: "toolbar" in
        // one line and "not available" in another do not count.
        for (const auto& line : log) {
            if (line.find(what) != std::string::npos && line.find("not available") != std::string::npos) return true;
        }
        return false;
    }

    ui::HeadlessDriver driver;
    ServiceWiring wiring;
    Editor editor;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ServiceWiringTest, TheToolbarsAreTheRealOnes) {
    const editor::EditorServices services = wiring.services();
    auto top = services.controls.makeToolbarTop(editor);
    ASSERT_TRUE(top && top->view());
    // The service interface takes the button type as a plain number; the lookup must give a
    // button, not null.
    ASSERT_TRUE(top->buttonForType(7));
    EXPECT_FALSE(top->hidden());
    auto bottom = services.controls.makeToolbarBottom(editor);
    ASSERT_TRUE(bottom && bottom->view());
    EXPECT_EQ(bottom->view()->className(), "ToolbarBottom");
    // Checked after both bars are made, so a missing-service line from either one would fail here.
    EXPECT_FALSE(said("toolbar"));

    // The real settings bar, which the editor collapses at once.
    auto settings = services.controls.makeSettingsController({0, 0, 332, 318}, editor);
    ASSERT_TRUE(settings && settings->view());
    EXPECT_EQ(settings->view()->className(), "SettingsController");
    // Without animation the bar must count as hidden as soon as the call returns; the test does
    // not advance the driver before it asks.
    settings->hideSettingsAnimated(false);
    EXPECT_TRUE(settings->hidden());
    EXPECT_FALSE(said("settings bar"));
}

TEST_F(ServiceWiringTest, ScreensThatAreNotBuiltSaySoAndAnswerNo) {
    const editor::EditorServices services = wiring.services();

    // The organizer and the welcome screen are the organizer library's.
    auto organizer = services.organizer.makeOrganizer();
    ASSERT_TRUE(organizer && organizer->viewController());
    EXPECT_EQ(organizer->viewController()->className(), "OrganizerViewController");
    auto welcome = services.organizer.makeWelcomeView(editor);
    ASSERT_TRUE(welcome && welcome->viewController());
    EXPECT_EQ(welcome->viewController()->className(), "ZNWelcomeView");
    // The class names show which screens were made; this adds that making them logged no
    // missing-service line for either.
    EXPECT_FALSE(said("document organizer") || said("welcome screen"));

    // The real PDF exporter is wired: an empty drawing is still a one-page PDF.
    auto exporter = services.exports.makeExporter({});
    ASSERT_TRUE(exporter);
    // No items and a default background still have to give data, not an empty result.
    const auto pdf = exporter->exportPDFWithSize({100, 100}, ZNBackground(), {});
    ASSERT_TRUE(pdf);
    // A PDF file starts with this five-byte signature, so the check tells real output from
    // arbitrary bytes without parsing the page.
    EXPECT_EQ(std::string(pdf->begin(), pdf->begin() + 5), "%PDF-");

    auto help = services.help.makeHelpScreen(editor);
    ASSERT_TRUE(help && help->viewController());
    // The help screen is the one here that shows a placeholder, recognised by its label and not by
    // the log. The comparison is exact, so a change to the wording must be made here too.
    EXPECT_EQ(shownText(*help->viewController()), "Help is not available in this build yet.");
}

TEST_F(ServiceWiringTest, TheEditorsMediaHalfIsTheExportLibrarys) {
    // SDL's dummy driver lets audio start on a machine without sound hardware. It is set before
    // any service is made, and the final 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const editor::EditorServices services = wiring.services();
    base::UserDefaults defaults;
    // Declared after `defaults` and before `media`, both of which are tied to it by reference:
    // locals go in reverse order, so the media half is destroyed first and the defaults last.
    auto controller = std::make_shared<VistalVC>(MainObject::sharedMainObject(), services,
                                                 base::NotificationCenter::defaultCenter(), defaults);
    auto media = services.exports.makeMedia(MainObject::sharedMainObject(), *controller);
    // The pointer form of the cast gives null for any other implementation, so this fails if a
    // different class is wired.
    ASSERT_TRUE(dynamic_cast<EditorMedia*>(media.get()));
    // Without an open document there are no notes.
    EXPECT_FALSE(media->exsistAudioFileWithID(1));
}
