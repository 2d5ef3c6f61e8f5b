// The editor's sharing half on the headless driver: pictures saved to the photo album folder and the exchange file
// written to the documents folder, with the question before a file is replaced and the answer after a write.

#include <gtest/gtest.h>

#include <cstdlib>

#include "controls/base/ZNCustomButton.h"
#include "editor/VistalVC.h"
#include "editor/ZNBezelAlert.h"
#include "export/EditorSharing.h"
#include "export/ZNExportMenu.h"
#include "model/ZNShapeModelObject.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TableViewCell.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/TemporaryFolder.h"

using skemo::EditorSharing;

namespace {

// Each test starts with the document Plan open and an EditorSharing built from the shared state,
// the editor and an album folder inside a temporary one. Saving and exporting queue their work, so
// a result can be checked only after driver.pump(), which answer() runs before it looks for an
// alert.
class EditorSharingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The canvas of 1000 by 500 is what gives the saved photo its 2:1 shape.
        writeDocument("Plan", {{100, 100}, {300, 200}}, version("2.1"), {1000, 500}, 1.0f, {0, 0}, false);
        ASSERT_TRUE(open("Plan"));
        // The album gets only a path here; its folder is not made yet, and the failure test relies
        // on that to put a file in its place.
        sharing = std::make_unique<EditorSharing>(state(), *editor, services::PhotoAlbum(pictures / "Album"));
    }
    void TearDown() override {
        // An alert left open by a test goes first, while the sharing object still exists. Index 0
        // is Cancel in the question about replacing a file, so clearing it starts no export.
        if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
        // The object was built from *editor, so it is released before the base fixture's own
        // teardown.
        sharing.reset();
        EditorTest::TearDown();
    }
    // The alert on screen after the queued work has come back.
    ui::AlertView* answer() {
        driver.pump();
        return ui::AlertView::visibleAlert();
    }
    // Looks the button up by its title, so a test does not depend on button order, and sends the
    // event of a real tap. The first match ends the search. A missing title records a fatal
    // failure, but FAIL leaves only this helper and the calling test goes on.
    void press(ui::AlertView& alert, const std::string& title) {
        for (int i = 0; i < alert.numberOfButtons(); ++i) {
            if (alert.buttonTitleAtIndex(i) != title) continue;
            alert.buttonAtIndex(i)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            return;
        }
        FAIL() << "no button " << title;
    }
    // The export names its file after the document, here Plan, and adds the extension smdz.
    std::string exchangeFile() const { return path("Plan.smdz"); }

    TemporaryFolder pictures;
    std::unique_ptr<EditorSharing> sharing;
};

TEST_F(EditorSharingTest, SavePhotoWritesA2048WidePictureInTheCanvasProportionsAndShowsTheBezel) {
    sharing->savePhoto();
    driver.pump();
    const auto names = base::Files::contentsOfFolder(pictures / "Album");
    ASSERT_TRUE(names);
    ASSERT_EQ(*names, std::vector<std::string>{"Skemo 1.png"});
    const auto bytes = base::Files::readFile(pictures / "Album/Skemo 1.png", 64 << 20);
    ASSERT_TRUE(bytes);
    const auto picture = gfx::Image::decode(*bytes);
    ASSERT_TRUE(picture);
    // The width is fixed and the height follows the canvas: 2048 * 500 / 1000 = 1024.
    EXPECT_EQ(picture->pixelWidth(), 2048);
    EXPECT_EQ(picture->pixelHeight(), 1024);
    ASSERT_NE(editor->bezelAlert(), nullptr);
    EXPECT_EQ(editor->bezelAlert()->label().text(), "Photo saved!");

    // A second picture is a new file beside the first.
    sharing->savePhoto();
    driver.pump();
    EXPECT_EQ(base::Files::contentsOfFolder(pictures / "Album")->size(), 2u);
}

TEST_F(EditorSharingTest, APhotoThatCannotBeSavedShowsNoBezel) {
    // A file where the album's folder should be keeps the album from being made.
    ASSERT_TRUE(base::Files::writeAtomically(pictures / "Album", std::string_view("in the way")));
    sharing->savePhoto();
    driver.pump();
    // No bezel at all and a bezel with some other text both pass, because only the success message
    // would be wrong here.
    EXPECT_TRUE(editor->bezelAlert() == nullptr || editor->bezelAlert()->label().text() != "Photo saved!");
}

TEST(PhotoAlbumTest, TheDefaultAlbumIsSkemoInThePicturesFolder) {
    TemporaryFolder folder;
    const char* old = std::getenv("XDG_PICTURES_DIR");
    // The value is copied before setenv runs, since the pointer from getenv may no longer hold the
    // old text afterwards.
    const std::string kept = old ? old : "";
    setenv("XDG_PICTURES_DIR", folder.path().c_str(), 1);
    EXPECT_EQ(services::PhotoAlbum::defaultFolder(), folder / "Skemo");
    // A variable that was not set is removed again rather than set to empty text, because those
    // are two different states for the tests that follow in this process.
    if (old)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}

// Goes through three exports in a row: the first finds no file and writes at once, the second is
// cancelled at the question, and the third is confirmed and replaces the file.
TEST_F(EditorSharingTest, ExportingTwiceAsksBeforeReplacingAndOverwriteWritesTheCurrentState) {
    sharing->exportToItunes();
    auto* first = answer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Success");
    EXPECT_EQ(first->message(), "Exported File:Plan");
    ASSERT_TRUE(base::Files::isRegularFile(exchangeFile()));
    // The success alert has to be gone before the next export, or answer() could return it in
    // place of the question.
    press(*first, "Ok");

    // The file is made stale, so that the forced export shows that it really wrote.
    ASSERT_TRUE(base::Files::writeAtomically(exchangeFile(), std::string_view("stale")));
    sharing->exportToItunes();
    auto* ask = answer();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->title(), "File Already Exists!");
    EXPECT_EQ(ask->message(), "An exported document with this name already exists.\nOverwrite?");
    EXPECT_EQ(ask->tag(), EditorSharing::kOverwriteAlertTag);
    EXPECT_EQ(ask->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(ask->buttonTitleAtIndex(1), "Overwrite");

    press(*ask, "Cancel");
    EXPECT_EQ(answer(), nullptr);
    // The text "stale" is five bytes long, so a size of 5 shows that Cancel left the file as it
    // was.
    EXPECT_EQ(base::Files::readFile(exchangeFile(), 1 << 20)->size(), 5u);

    sharing->exportToItunes();
    press(*answer(), "Overwrite");
    auto* done = answer();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "Success");
    EXPECT_EQ(done->message(), "Exported File:Plan");
    // More than five bytes means that "stale" was replaced; the import on the next line then shows
    // that the new content is a readable document.
    EXPECT_GT(base::Files::readFile(exchangeFile(), 64 << 20)->size(), 5u);
    EXPECT_TRUE(skemo::SMDocument::importFromPathGivingID(exchangeFile()).has_value());
}

TEST_F(EditorSharingTest, AForcedExportWhoseWriteFailsSaysSoInsteadOfSuccess) {
    // A folder of the exchange file's name exists, so it is "already there", and no file can replace it.
    ASSERT_TRUE(base::Files::createFolder(exchangeFile() + "/inside"));
    sharing->exportToItunes();
    auto* ask = answer();
    ASSERT_NE(ask, nullptr);
    ASSERT_EQ(ask->tag(), EditorSharing::kOverwriteAlertTag);
    press(*ask, "Overwrite");
    auto* done = answer();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "Export Failed");
    EXPECT_EQ(done->message(), "The document Plan could not be exported.");
}

// The export menu shown from a button of the editor's view, as the top toolbar's export button shows it.
class ExportMenuTest : public EditorSharingTest {
protected:
    // The base SetUp must run first, because it creates the editor and the sharing object used
    // here. The closing assertion covers menu(), which dereferences the pointer: a fatal failure
    // in SetUp keeps the test body from running.
    void SetUp() override {
        EditorSharingTest::SetUp();
        button = skemo::ZNCustomButton::create({600, 20, 44, 44});
        editor->view()->addSubview(button);
        sharing->showFeedbackMenu(*button);
        driver.pump();
        ASSERT_NE(sharing->exportMenu(), nullptr);
    }
    skemo::ZNExportMenu& menu() { return *sharing->exportMenu(); }
    // Calls the delegate method for a selected row directly, without a simulated touch, then pumps
    // so that whatever the row queued is finished when the helper returns.
    void tapRow(int row) {
        auto& table = menu().table();
        static_cast<ui::TableViewDelegate*>(table.tableDelegate())->tableViewDidSelectRowAtIndexPath(table, {0, row});
        driver.pump();
    }
    // A popover that does not exist and one that is no longer visible both count as not shown.
    bool popoverShown() const { return sharing->exportPopover() && sharing->exportPopover()->isPopoverVisible(); }
    std::shared_ptr<skemo::ZNCustomButton> button;
};

TEST_F(ExportMenuTest, TheMenuListsTheEightTargetsAndOnlyTheChooserRowsPush) {
    EXPECT_TRUE(popoverShown());
    EXPECT_EQ(menu().viewControllers().front()->title(), "Export");
    ASSERT_EQ(menu().table().numberOfRowsInSection(0), 8);
    const std::vector<std::string> titles{"Email Document",         "Save to Photos",    "Video Presentation",
                                          "Export to iTunes",       "Upload to Dropbox", "Upload to Box.net",
                                          "Facebook: Post on wall", "Air Print"};
    // The layout pass is run by hand so that the table has its cells before they are looked up; no
    // frame is drawn in this test.
    menu().table().layoutSubviews();
    for (int row = 0; row < 8; ++row) {
        auto* cell = menu().table().cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->textLabel()->text(), titles[std::size_t(row)]);
        // Email, video, Dropbox and Box.net lead on to the chooser and carry the arrow; rows 1, 3,
        // 6 and 7 must not.
        const bool pushes = row == 0 || row == 2 || row == 4 || row == 5;
        EXPECT_EQ(cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator, pushes) << row;
    }

    // Each chooser row pushes the chooser in its mode; the video row turns video export mode on.
    const std::vector<std::pair<int, std::string>> pushes{
        {0, "Compose"}, {2, "Generate"}, {4, "Upload"}, {5, "Upload"}};
    for (const auto& [row, button] : pushes) {
        tapRow(row);
        ASSERT_EQ(menu().viewControllers().size(), 2u) << row;
        EXPECT_EQ(menu().formatsList().navigationItem().rightBarButtonItem->title, button);
        // Each round expects exactly two controllers, the menu and the chooser on top of it, so
        // the stack goes back to the menu before the next row is tapped.
        menu().popToRootViewControllerAnimated(false);
        driver.pump();
    }
    // The two upload rows were tapped after the video row, so this also shows that they leave the
    // mode on.
    EXPECT_TRUE(state().videoExportMode());
}

TEST_F(ExportMenuTest, TheFileSharingRowDismissesThePopoverAndExportsWithTheAudioNotes) {
    // Audio export starts switched off, so the true value checked below must come from the row
    // itself.
    state().setExportAudio(false);
    tapRow(3);
    EXPECT_FALSE(popoverShown());
    EXPECT_TRUE(state().exportAudio());
    auto* done = answer();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "Success");
    // A single controller on the stack means that this row pushed no chooser.
    EXPECT_EQ(menu().viewControllers().size(), 1u);
}

TEST_F(ExportMenuTest, TheDispatcherDismissesThePopoverForEveryCodeAndIgnoresNineAndAbove) {
    // Code 9 belongs to no target, yet it still closes the popover, and it shows no alert.
    sharing->shareUsingMethod(9);
    driver.pump();
    EXPECT_FALSE(popoverShown());
    EXPECT_EQ(ui::AlertView::visibleAlert(), nullptr);

    // The targets that are not built yet say so rather than doing nothing.
    for (const int code : {0, 4, 5, 6, 7}) {
        sharing->shareUsingMethod(code);
        auto* later = answer();
        ASSERT_NE(later, nullptr) << code;
        EXPECT_EQ(later->message(), "This way of sharing comes in a later version.");
        // Each alert is closed before the next code is sent, so the next answer() cannot pick up
        // the previous one.
        press(*later, "OK");
    }
}

TEST_F(ExportMenuTest, AVideoIsRefusedWhileOneIsWrittenAndForADrawingOfDeletedItems) {
    // The drawing still has its items here, so the refusal can only come from the running export.
    state().setVideoExporting(true);
    sharing->shareUsingMethod(2);
    auto* busy = answer();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->title(), "Video Export");
    EXPECT_EQ(busy->message(), "You are already exporting video. Please wait until done");
    press(*busy, "OK");
    // Clearing the flag lets the next request get past the busy check and reach the one for an
    // empty drawing.
    state().setVideoExporting(false);

    // setDeleted only marks the items and leaves them in the list. A drawing whose items are all
    // marked must count as empty, even though the list still holds them when the request starts.
    for (const auto& item : editor->shapes()->items()) item->setDeleted(true);
    sharing->shareUsingMethod(2);
    auto* empty = answer();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->message(), "Draw something to export video");
    // The save purged the deleted items.
    EXPECT_EQ(editor->shapes()->count(), 0u);
    press(*empty, "OK");

    // With something drawn the request passes and turns video export mode on.
    state().setVideoExportMode(false);
    editor->addShape(square({200, 200}, 50, 40));
    sharing->shareUsingMethod(2);
    EXPECT_TRUE(state().videoExportMode());
}

}  // namespace
