// The editor's sharing half on the headless driver: pictures saved to the photo album folder and the exchange file
// written to the documents folder, with the question before a file is replaced and the answer after a write.

#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/VistalVC.h"
#include "editor/ZNBezelAlert.h"
#include "export/EditorSharing.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/TemporaryFolder.h"

using skemo::EditorSharing;

namespace {

class EditorSharingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        writeDocument("Plan", {{100, 100}, {300, 200}}, version("2.1"), {1000, 500}, 1.0f, {0, 0}, false);
        ASSERT_TRUE(open("Plan"));
        sharing = std::make_unique<EditorSharing>(state(), *editor, services::PhotoAlbum(pictures / "Album"));
    }
    void TearDown() override {
        if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
        sharing.reset();
        EditorTest::TearDown();
    }
    // The alert on screen after the queued work has come back.
    ui::AlertView* answer() {
        driver.pump();
        return ui::AlertView::visibleAlert();
    }
    void press(ui::AlertView& alert, const std::string& title) {
        for (int i = 0; i < alert.numberOfButtons(); ++i) {
            if (alert.buttonTitleAtIndex(i) != title) continue;
            alert.buttonAtIndex(i)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            return;
        }
        FAIL() << "no button " << title;
    }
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
    EXPECT_TRUE(editor->bezelAlert() == nullptr || editor->bezelAlert()->label().text() != "Photo saved!");
}

TEST(PhotoAlbumTest, TheDefaultAlbumIsSkemoInThePicturesFolder) {
    TemporaryFolder folder;
    const char* old = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = old ? old : "";
    setenv("XDG_PICTURES_DIR", folder.path().c_str(), 1);
    EXPECT_EQ(services::PhotoAlbum::defaultFolder(), folder / "Skemo");
    if (old)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}

TEST_F(EditorSharingTest, ExportingTwiceAsksBeforeReplacingAndOverwriteWritesTheCurrentState) {
    sharing->exportToItunes();
    auto* first = answer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Success");
    EXPECT_EQ(first->message(), "Exported File:Plan");
    ASSERT_TRUE(base::Files::isRegularFile(exchangeFile()));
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
    EXPECT_EQ(base::Files::readFile(exchangeFile(), 1 << 20)->size(), 5u);

    sharing->exportToItunes();
    press(*answer(), "Overwrite");
    auto* done = answer();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->title(), "Success");
    EXPECT_EQ(done->message(), "Exported File:Plan");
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

}  // namespace
