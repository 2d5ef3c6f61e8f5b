/*
 * Drives the organizer inside a running editor: taps and steps of time go in through the harness,
 * and the results are read from the tiles, the navigation stack and the packages on disk. A test
 * that needs documents makes them first, then calls start() and, where the grid has to be on
 * screen, showOrganizer(). Time moves on only by advance(), so each action that animates or loads
 * is followed by such a step before its outcome is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ZNProgressBar.h"
#include "controls/ZNScrollView.h"
#include "controls/base/ZNCustomButton.h"
#include "controls/progress/ZNProgressReport.h"
#include "model/document/SMDocument.h"
#include "organizer/OrganizerLibraryServices.h"
#include "organizer/OrganizerViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tests/editor/EditorHarness.h"
#include "tests/support/DocumentsFolder.h"

using namespace skemo;

namespace {

// The editor as the program shows it, with the real organizer pushed over it.
class OrganizerTest : public DocumentsFolder {
protected:
    // The editor is stopped while its documents folder is still in place; the base class cleans up
    // afterwards.
    void TearDown() override {
        harness.stop();
        DocumentsFolder::TearDown();
    }
    // Makes the packages in the order given, so the last is the newest.
    static void makeDocuments(const std::vector<std::string>& IDs) {
        // A failed assertion only leaves this helper, and the calling test goes on.
        for (const auto& ID : IDs) ASSERT_TRUE(SMDocument::createFilePackageForID(ID)) << ID;
    }
    // Passes on the services of the harness unchanged except for the library, which is replaced by
    // the real one so that the editor creates a real organizer. The cast confirms this and fills
    // the pointer the tests use, which is null until then.
    void start() {
        harness.start({harness.services.controls, library, harness.services.exports, harness.services.help});
        organizer = std::dynamic_pointer_cast<OrganizerViewController>(harness.editor->organizer());
        ASSERT_TRUE(organizer);
    }
    // The half second lets the organizer arrive and build its tiles before a test reads them.
    void showOrganizer() {
        organizer->setOrganizerState(0);
        harness.navigation->pushViewController(organizer, false);
        harness.driver.advance(0.5);
    }
    std::vector<std::string> shownIDs() const {
        std::vector<std::string> IDs;
        for (const auto& tile : organizer->notes()) IDs.push_back(tile->docID());
        return IDs;
    }
    bool onDisk(const std::string& ID) const { return SMDocument::doesIDExists(ID); }

    EditorHarness harness;
    // Has to be declared after the harness, because it is built from the defaults that belong to
    // it.
    OrganizerLibraryServices library{MainObject::sharedMainObject(), harness.defaults};
    std::shared_ptr<OrganizerViewController> organizer;
};

}  // namespace

TEST_F(OrganizerTest, GridGeometryFollowsTheOrientation) {
    start();
    using O = ui::InterfaceOrientation;
    EXPECT_EQ(OrganizerViewController::calculateNotesSpacerX(O::Portrait), 34);
    EXPECT_EQ(OrganizerViewController::calculateNotesSpacerX(O::LandscapeRight), 36);
    struct Case {
        O orientation;
        std::size_t count;
        geom::Size content;
    };
    // The height is the bottom of the last row plus two spacers. Four tiles in portrait take two
    // rows, ending at 488, and 488 + 2 x 34 = 556; in landscape one row ends at 246, and 246 + 2 x
    // 36 = 318. An empty grid is 800 high instead.
    for (const Case& c : {Case{O::Portrait, 0, {768, 800}}, Case{O::Portrait, 4, {768, 556}},
                          Case{O::LandscapeLeft, 4, {1024, 318}}, Case{O::LandscapeLeft, 0, {1024, 800}}}) {
        organizer->setContentSizeForNotes(c.count, c.orientation);
        EXPECT_EQ(organizer->notesView().contentSize(), c.content) << c.count;
    }
    // Portrait has three columns, so position 3 starts the second row: y = 34 + 210 + 34 = 278.
    EXPECT_EQ(organizer->slotForPosition(3, O::Portrait), (geom::Rect{34, 278, 210, 210}));
    // Landscape has room for a fourth column: x = 36 + 3 x (210 + 36) = 774.
    EXPECT_EQ(organizer->slotForPosition(3, O::LandscapeLeft), (geom::Rect{774, 36, 210, 210}));
    // An empty grid still counts as one row, and seven tiles in three columns need three.
    EXPECT_EQ(OrganizerViewController::rowsCountForNotes(0, O::Portrait), 1);
    EXPECT_EQ(OrganizerViewController::rowsCountForNotes(7, O::Portrait), 3);
}

TEST_F(OrganizerTest, TheGridShowsEveryDocumentNewestFirstWithProgress) {
    makeDocuments({"Alpha", "Beta", "Gamma", "Delta"});
    std::vector<float> ticks;
    base::Connection listening = base::NotificationCenter::defaultCenter().addObserver(
        ProgressTickNotification, [&](const base::Notification& n) { ticks.push_back(n.object.floatValue()); });
    start();
    showOrganizer();
    EXPECT_EQ(shownIDs(), (std::vector<std::string>{"Delta", "Gamma", "Beta", "Alpha"}));
    ASSERT_EQ(ticks.size(), 4u);
    // There is one tick for each document, and the last of them reads 3/4, so the bar does not
    // reach its end during the build.
    EXPECT_FLOAT_EQ(ticks.back(), 3.0f / 4.0f);
    EXPECT_TRUE(organizer->loadingScreen().isHidden());
    EXPECT_FLOAT_EQ(organizer->progressBar().progress(), 0.75f);  // the bar followed the build
    organizer->showLoadingScreen();
    // Showing the loading screen again moves the bar to a fixed 0.45, whatever the build left
    // behind.
    EXPECT_FLOAT_EQ(organizer->progressBar().progress(), 0.45f);
    organizer->removeLoadingScreen();
    EXPECT_EQ(organizer->notes()[3]->frame(), (geom::Rect{34, 278, 210, 210}));
    EXPECT_EQ(organizer->notesView().contentSize(), (geom::Size{768, 556}));
    EXPECT_EQ(organizer->notes()[0]->lblDate().text(),
              OrganizerViewController::transformDate(*SMDocument::dateForID("Delta")));
}

TEST_F(OrganizerTest, TheLastDocumentReopensOnlyAfterACleanExit) {
    struct Case {
        base::Value lastOpened;
        bool cleanExit;
        bool reopens;
    };
    makeDocuments({"Plan"});
    // The first four cases each have one reason to stay in the organizer: two values that name no
    // document, a document that does not exist, and an exit that was not clean. Only the last
    // meets every condition.
    for (const Case& c : {Case{"-1", true, false}, Case{"", true, false}, Case{"Gone", true, false},
                          Case{"Plan", false, false}, Case{"Plan", true, true}}) {
        // The defaults are changed while the editor is stopped, so the next start finds them
        // complete.
        harness.stop();
        harness.defaults.setObject(c.lastOpened, "lastOpenedDocumentTag");
        harness.defaults.setBool(c.cleanExit, "successfullExit");
        start();
        organizer->setOrganizerState(0);
        harness.navigation->pushViewController(organizer, false);
        harness.driver.advance(0.5);
        harness.driver.advance(1.0);
        const bool opened = harness.editor->document() && harness.editor->document()->ID() == "Plan";
        EXPECT_EQ(opened, c.reopens) << c.lastOpened.stringValue() << " " << c.cleanExit;
        // Reopening also has to take the organizer off the top, otherwise the document would sit
        // hidden behind it.
        EXPECT_EQ(harness.navigation->topViewController() == organizer.get(), !c.reopens);
    }
}

TEST_F(OrganizerTest, ATapOpensTheDocumentAndBackReturnsToTheEditor) {
    makeDocuments({"Plan", "Trip"});
    start();
    showOrganizer();
    // Tiles are ordered newest first, so "Trip" is at 0 and the older "Plan" at 1.
    harness.driver.tapView(organizer->notes()[1]->thumbImage());
    harness.driver.advance(1.0);
    ASSERT_TRUE(harness.editor->document());
    EXPECT_EQ(harness.editor->document()->ID(), "Plan");
    EXPECT_NE(harness.navigation->topViewController(), organizer.get());

    showOrganizer();
    // This button leaves the organizer without choosing anything, so the document opened before
    // stays.
    harness.driver.tapView(organizer->button(1));
    harness.driver.advance(1.0);
    EXPECT_NE(harness.navigation->topViewController(), organizer.get());
    EXPECT_EQ(harness.editor->document()->ID(), "Plan");
}

TEST_F(OrganizerTest, DuplicateAndRenameChangeThePackagesOnDisk) {
    makeDocuments({"Plan", "Trip"});
    start();
    showOrganizer();
    harness.driver.tapView(organizer->button(3));
    EXPECT_EQ(organizer->organizerState(), OrganizerModeDuplicate);
    EXPECT_TRUE(organizer->button(3).isSelected());
    // In this mode pressing a tile copies its document instead of opening it, and the mode ends by
    // itself afterwards.
    organizer->notePressed(*organizer->notes()[1]);  // "Plan"
    harness.driver.advance(1.0);
    EXPECT_EQ(organizer->organizerState(), OrganizerModeNormal);
    EXPECT_TRUE(onDisk("Plan-1"));
    ASSERT_EQ(organizer->notes().size(), 3u);
    // The copy is the newest document, so it takes the first slot and moves "Trip" to 1 and "Plan"
    // to 2.
    EXPECT_EQ(organizer->viewWithPosition(0)->docID(), "Plan-1");
    EXPECT_EQ(organizer->viewWithPosition(0)->frame(), (geom::Rect{34, 34, 210, 210}));
    EXPECT_EQ(organizer->viewWithPosition(1)->docID(), "Trip");

    // Renaming to the same name counts as success, a name already taken is refused, and a
    // backslash is kept as part of the name.
    EXPECT_TRUE(organizer->renameDocumentWithID("Plan", "Plan"));
    EXPECT_FALSE(organizer->renameDocumentWithID("Plan", "Trip"));
    EXPECT_TRUE(organizer->renameDocumentWithID("Plan", "Garden\\Shed"));
    EXPECT_TRUE(onDisk("Garden\\Shed"));
    EXPECT_FALSE(onDisk("Plan"));
    // The renamed document keeps its position; only the ID of its tile changes.
    EXPECT_EQ(organizer->viewWithPosition(2)->docID(), "Garden\\Shed");

    // The header tap brings up the dialog over the organizer.
    harness.driver.tapView(organizer->viewWithPosition(1)->header());
    harness.driver.advance(1.0);
    ASSERT_NE(organizer->renameDialog(), nullptr);
    EXPECT_FALSE(organizer->renameDialog()->isHidden());
    EXPECT_EQ(organizer->renameDialog()->nameField().text(), "Trip");
    // Writes a picture of the grid when the variable names a file. Nothing is checked here, and
    // the dialog is hidden first so that it does not cover the tiles.
    if (const char* out = std::getenv("SKEMO_ORGANIZER_PICTURE")) {
        organizer->renameDialog()->hide();
        harness.driver.advance(1.0);
        if (auto picture = harness.driver.renderWindow())
            if (auto png = picture->pngData()) base::Files::writeAtomically(out, *png);
    }
}

TEST_F(OrganizerTest, DeleteModeAndLeavingDuplicateModeWithTheLimit) {
    start();
    showOrganizer();
    harness.driver.tapView(organizer->button(4));
    EXPECT_EQ(organizer->organizerState(), OrganizerModeDelete);
    // The button works as a switch: a second tap leaves the mode and clears its selection.
    harness.driver.tapView(organizer->button(4));
    EXPECT_EQ(organizer->organizerState(), OrganizerModeNormal);
    EXPECT_FALSE(organizer->button(4).isSelected());

    // Adds the tiles directly to the organizer, which reaches the limit without making 250
    // packages first.
    for (int i = 0; i < 250; ++i) organizer->addNoteByDate(base::Date::now(), "Doc" + std::to_string(i), false);
    harness.driver.tapView(organizer->button(3));
    EXPECT_EQ(harness.driver.visibleAlert(), nullptr);  // entering never warns
    // The warning comes on leaving the mode, and the mode still returns to normal.
    harness.driver.tapView(organizer->button(3));
    ASSERT_NE(harness.driver.visibleAlert(), nullptr);
    EXPECT_EQ(harness.driver.visibleAlert()->message(), OrganizerViewController::kLimitMessage);
    EXPECT_EQ(organizer->organizerState(), OrganizerModeNormal);
    // Closes the alert and gives it time to go before the harness is stopped.
    EXPECT_TRUE(harness.driver.pressAlertButton(0));
    harness.driver.advance(1.0);
}
