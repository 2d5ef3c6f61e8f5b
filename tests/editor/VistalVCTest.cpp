// The editor controller: its set-up, loading and saving documents, the user defaults they keep, and the pictures
// it writes into the package.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>

#include "editor/ZNBezelAlert.h"
#include "editor/ZNShapeRenderer.h"
#include "editor/ZNShapeSelection.h"
#include "model/ZNBackground.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeGroup.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UndoManager.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "tests/editor/EditorFixture.h"

using skemo::SMDocument;
using skemo::VistalVC;

namespace {

// The middle of the shown canvas, in the stage's coordinates (the shapes view covers the stage exactly).
geom::Point canvasCentre() {
    const skemo::MainObject& state = skemo::MainObject::sharedMainObject();
    const geom::Point origin = state.canvasPosition();
    return {origin.x + state.canvasSize().width * state.canvasScale() / 2,
            origin.y + state.canvasSize().height * state.canvasScale() / 2};
}

}  // namespace

TEST_F(EditorTest, SetUpBuildsTheStageAndPushesTheOrganizerFirst) {
    EXPECT_TRUE(services.called("bottom.setToggle 8"));
    EXPECT_TRUE(services.called("organizer.setOrganizerState 0"));
    ASSERT_TRUE(services.organizer.organizer);
    // The settings bar starts hidden, at once.
    EXPECT_TRUE(services.called("settings.hideSettingsAnimated 0"));
    EXPECT_TRUE(services.controls.settings->hidden());
    EXPECT_EQ(services.controls.top->view()->superview(), editor->view().get());
    EXPECT_EQ(services.controls.settings->view()->superview(), editor->view().get());
    // Overlay, text view, zoom label and rubber band, in this order, on the stage.
    EXPECT_EQ(editor->selectionView()->superview(), editor->stage());
    EXPECT_EQ(editor->labelZoomPercent()->text(), "100%");
    EXPECT_TRUE(editor->textView()->isHidden());
    EXPECT_EQ(editor->renderer()->delegate(), editor.get());
    EXPECT_EQ(editor->renderer()->itemList(), editor->shapes());
    EXPECT_EQ(editor->audioDirPath(), base::Files::join(SMDocument::documentsDirectory(), "audio"));
}

TEST_F(EditorTest, DocumentVersionsDecideHowADocumentOpens) {
    const geom::Size stage = editor->stage()->bounds().size;
    const float fitted = (stage.width - 10.0f) / 1024.0f;  // the square canvas is wider than the tall stage

    // No version: an older document, sized to its items and fitted, remembering the unzoomed stage.
    writeDocument("Old", {{200, 200}, {1600, 300}}, {});
    ASSERT_TRUE(open("Old"));
    EXPECT_GT(state().canvasSize().width, 1024.0f);
    EXPECT_FLOAT_EQ(state().canvasScale(), (stage.width - 10.0f) / state().canvasSize().width);
    EXPECT_FLOAT_EQ(editor->flags().lastStageScale, 1.0f);
    EXPECT_EQ(editor->flags().lastStagePosition, geom::Point(0, 0));
    EXPECT_EQ(editor->shapes()->count(), 2u);

    // "2.1" saved at a zoom where the canvas is larger than the stage: that zoom, centred.
    writeDocument("Large", {{200, 200}}, version("2.1"), {1024, 1024}, 1.0f, {-50, -70});
    services.log.clear();
    ASSERT_TRUE(open("Large"));
    EXPECT_FLOAT_EQ(state().canvasScale(), 1.0f);
    EXPECT_FLOAT_EQ(editor->flags().lastStageScale, 1.0f);
    EXPECT_EQ(editor->flags().lastStagePosition, geom::Point(-50, -70));
    const geom::Point centre = canvasCentre();
    EXPECT_NEAR(centre.x, stage.width / 2, 1.0f);
    EXPECT_NEAR(centre.y, stage.height / 2, 1.0f);
    EXPECT_EQ(services.controls.top->zoomInShown, false);
    EXPECT_EQ(editor->shapes()->count(), 1u);

    // "2.1" whose canvas at the saved zoom fits inside the stage: fitted.
    writeDocument("Small", {{200, 200}}, version("2.1"), {1024, 1024}, 0.5f, {10, 10});
    ASSERT_TRUE(open("Small"));
    EXPECT_FLOAT_EQ(state().canvasScale(), fitted);

    // A newer version: refused with its number, nothing open and nothing listed.
    writeDocument("Newer", {{200, 200}, {300, 300}}, version("2.2"));
    EXPECT_FALSE(open("Newer"));
    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "Information");
    EXPECT_EQ(driver.visibleAlert()->message(),
              "This document was created with a newer version of Skemo(2.2).\nPlease update.");
    driver.pressAlertButton(0);  // answered, as a person would; an alert on screen holds its window
    EXPECT_EQ(editor->document(), nullptr);
    EXPECT_EQ(SMDocument::currentDocument(), nullptr);
    EXPECT_EQ(editor->shapes()->count(), 0u);
    EXPECT_TRUE(editor->connections().empty());
}

TEST_F(EditorTest, UserDefaultsRecordTheLoadTheSaveAndTheAppearance) {
    writeDocument("Plan", {{200, 200}}, version("2.1"));
    defaults.setBool(true, "successfullExit");
    defaults.setBool(true, "lastFileDidLoad");
    ASSERT_TRUE(open("Plan"));
    EXPECT_FALSE(defaults.boolForKey("successfullExit"));
    EXPECT_FALSE(defaults.boolForKey("lastFileDidLoad"));

    // With the editor alone on the stack a save names the document to reopen.
    ASSERT_TRUE(editor->saveDocument());
    EXPECT_TRUE(defaults.boolForKey("successfullExit"));
    EXPECT_EQ(defaults.stringForKey("lastOpenedDocumentTag"), "Plan");

    // With the organizer on top it names none, so the next start does not reopen it.
    navigation->pushViewController(services.organizer.organizer->screen, false);
    driver.pump();
    ASSERT_TRUE(editor->saveDocument());
    EXPECT_EQ(defaults.stringForKey("lastOpenedDocumentTag"), "");

    // Coming on screen again, which leaves the document's background as it is.
    const auto tinted = skemo::ZNBackground::backgroundWithColor(gfx::Color::rgb(0.9f, 0.8f, 0.7f));
    editor->changeBackground(tinted);
    services.log.clear();
    navigation->popToRootViewControllerAnimated(false);
    driver.pump();
    EXPECT_EQ(state().canvasBackground(), tinted);
    EXPECT_TRUE(defaults.boolForKey("lastFileDidLoad"));
    EXPECT_EQ(defaults.stringForKey("lastOpenedDocumentTag"), "Plan");
    EXPECT_TRUE(services.called("organizer.removeLoadingScreen"));
}

TEST_F(EditorTest, TheLastOpenedDocumentIsReadFromTextOrFromAnOlderIntegerTag) {
    ASSERT_TRUE(SMDocument::documentWithID("Plan"));
    ASSERT_TRUE(SMDocument::documentWithID("12"));
    struct Case {
        base::Value stored;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {base::Value("Plan"), "Plan"},
        {base::Value("Gone"), std::nullopt},
        {base::Value(""), std::nullopt},
        {base::Value(std::int64_t{12}), "12"},
        // A document's tag is 0 unless its name starts with digits; 0 names no document.
        {base::Value(std::int64_t{0}), std::nullopt},
        {base::Value(std::int64_t{7}), std::nullopt},
        {base::Value(), std::nullopt},
    };
    for (const auto& c : cases) {
        base::UserDefaults store;
        store.setObject(c.stored, "lastOpenedDocumentTag");
        EXPECT_EQ(VistalVC::lastOpenedDocumentID(store), c.expected) << c.stored.stringValue();
    }
    // Reading never makes a document.
    EXPECT_FALSE(SMDocument::doesIDExists("7"));
    EXPECT_FALSE(SMDocument::doesIDExists("0"));
}

TEST_F(EditorTest, SavingGivesEveryItemItsIDAsSequenceNumberAndWritesTheThumbnail) {
    state().setDisplayScale(2.0f);
    writeDocument("Plan", {{200, 200}, {400, 300}}, version("2.1"), {1280, 1024});
    ASSERT_TRUE(open("Plan"));
    state().setCanvasAutoSizeOn(false);
    state().setCanvasSize({1280, 1024});
    for (const auto& item : editor->shapes()->items()) item->setSeqn(0);
    // A new item keeps the ID the editor hands out; its sequence number follows on save.
    editor->addShape(square({600, 600}, 40, editor->newItemID()));
    ASSERT_TRUE(editor->saveDocument());
    for (const auto& item : editor->shapes()->items()) EXPECT_EQ(item->seqn(), item->ID());
    EXPECT_EQ(editor->shapes()->count(), 3u);

    const auto icon = SMDocument::filePathForID("Plan", skemo::DocumentFileTypeThumbnail);
    ASSERT_TRUE(icon && base::Files::exists(*icon));
    const auto picture = gfx::Image::fromFile(*icon);
    ASSERT_TRUE(picture);
    // The canvas has the box's proportions, so the picture fills it: 210 x 168 points at scale 2.
    EXPECT_EQ(picture->pixelWidth(), 420);
    EXPECT_EQ(picture->pixelHeight(), 336);
    driver.pump();
    EXPECT_TRUE(services.called("organizer.updateThumbIconForID Plan"));
}

TEST_F(EditorTest, AFailedSaveTellsTheUserAndRecordsNoCleanExit) {
    writeDocument("Plan", {{200, 200}}, version("2.1"));
    ASSERT_TRUE(open("Plan"));
    ASSERT_TRUE(editor->saveDocument());

    // A change that cannot reach the disk: no file may grow (which holds for root too, unlike permissions).
    editor->shapes()->objectAtIndex(0)->setPosition({500, 500});
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit tiny = limit;
    tiny.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool saved = editor->saveDocument();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(defaults.boolForKey("successfullExit"));
    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "Saving Failed");
    driver.pressAlertButton(0);
    // The change is still there and reaches the disk once the package can be written again.
    EXPECT_EQ(editor->shapes()->objectAtIndex(0)->position(), geom::Point(500, 500));
    ASSERT_TRUE(editor->saveDocument());
    EXPECT_TRUE(defaults.boolForKey("successfullExit"));
    editor->closeDocument();
    ASSERT_TRUE(open("Plan"));
    ASSERT_EQ(editor->shapes()->count(), 1u);
    EXPECT_EQ(editor->shapes()->objectAtIndex(0)->position(), geom::Point(500, 500));
}

TEST_F(EditorTest, APurgeTakesADeletedGroupWithAllItsMembersAndTheirUndoSteps) {
    writeDocument("Plan", {{200, 200}, {400, 200}, {600, 600}}, version("2.1"));
    ASSERT_TRUE(open("Plan"));
    auto document = editor->document();
    const auto items = editor->shapes()->items();
    ASSERT_EQ(items.size(), 3u);
    const auto a = items[0], b = items[1], kept = items[2];

    auto group = skemo::ZNShapeGroup::createWithItems({a, b});
    ASSERT_TRUE(group);
    editor->shapes()->removeItems({a, b});
    editor->addShape(group);
    driver.pump();
    a->setPosition({210, 210});
    driver.pump();
    document->deleteItems({group});
    driver.pump();
    {
        // A member that is not flagged goes with its group all the same.
        base::UndoRegistrationOff off(document->undoManager().get());
        b->setDeleted(false);
    }
    ASSERT_TRUE(document->undoManager()->canUndo());

    editor->saveDocumentA();
    EXPECT_EQ(editor->shapes()->items(), std::vector<skemo::ZNShapeModelObjectPtr>{kept});
    EXPECT_TRUE(services.called("media.clearAudioFiles"));
    // Every step about the purged items went with them: nothing is left to undo, and an undo brings nothing back.
    EXPECT_FALSE(document->undoManager()->canUndo());
    document->undoManager()->undo();
    EXPECT_EQ(editor->shapes()->count(), 1u);

    editor->closeDocument();
    ASSERT_TRUE(open("Plan"));
    ASSERT_EQ(editor->shapes()->count(), 1u);
    EXPECT_EQ(editor->shapes()->objectAtIndex(0)->position(), geom::Point(600, 600));
}

TEST_F(EditorTest, TheCanvasSizesItselfToItsItems) {
    writeDocument("Plan", {}, version("2.1"));
    ASSERT_TRUE(open("Plan"));
    const geom::Size minimum = state().canvasMinimumSize();
    const float margin = state().canvasMargin().right;

    // Switched off: nothing changes.
    state().setCanvasAutoSizeOn(false);
    state().setCanvasSize({1500, 1500});
    EXPECT_FALSE(editor->autoSizeStage());
    EXPECT_EQ(state().canvasSize(), geom::Size(1500, 1500));

    // Items inside the minimum: the minimum, without margins.
    state().setCanvasAutoSizeOn(true);
    EXPECT_EQ(state().canvasSize(), minimum);
    auto inside = square({300, 300}, 60, 1);
    editor->addShape(inside);
    EXPECT_FALSE(editor->autoSizeStage());
    EXPECT_EQ(state().canvasSize(), minimum);

    // An item past the minimum width: the width grows by five right margins, the height stays.
    auto wide = square({minimum.width - 10, 300}, 60, 2);
    editor->addShape(wide);
    const geom::Rect content = editor->getContentRect();
    ASSERT_GT(content.maxX(), minimum.width);
    EXPECT_TRUE(editor->autoSizeStage());
    EXPECT_EQ(state().canvasSize(), geom::Size(content.maxX() + 5 * margin, minimum.height));

    // A content rectangle of one item is its frame grown by its line width, made integral.
    editor->shapes()->removeItem(wide);
    inside->setLineWidth(0.5f);
    EXPECT_EQ(editor->getContentRect(), inside->frame().insetBy(-1, -1).integral());
}

TEST_F(EditorTest, StageContentModesFillFitOrKeepTheZoom) {
    writeDocument("Plan", {}, version("2.1"));
    ASSERT_TRUE(open("Plan"));
    state().setCanvasAutoSizeOn(false);
    state().setCanvasSize({1024, 768});
    const geom::Size shown = editor->stage()->bounds().size;
    // The landscape canvas is relatively wider than the portrait stage.
    ASSERT_LT(shown.width / (1024.0f / 768.0f), shown.height);

    services.log.clear();
    editor->setStageContentMode(skemo::StageContentModeFit, true);
    EXPECT_FLOAT_EQ(state().canvasScale(), (shown.width - 10) / 1024);
    EXPECT_EQ(services.controls.top->zoomInShown, true);

    services.log.clear();
    editor->setStageContentMode(skemo::StageContentModeFill, false);
    const float filled = (shown.height - 10) / 768;
    EXPECT_FLOAT_EQ(state().canvasScale(), filled);
    EXPECT_FALSE(services.called("top.shouldZoomIn 1"));

    // Keep: the zoom stays, the canvas is centred again and both are published.
    state().setCanvasPosition({-300, -300});
    editor->setStageContentMode(skemo::StageContentModeKeep, false);
    EXPECT_FLOAT_EQ(state().canvasScale(), filled);
    const geom::Point centre = canvasCentre();
    EXPECT_NEAR(centre.x, shown.width / 2, 1.0f);
    EXPECT_NEAR(centre.y, shown.height / 2, 1.0f);
}

TEST_F(EditorTest, TheZoomLabelAndTheSwitchBezelsFollowTheApplicationState) {
    struct Scale {
        float scale;
        const char* text;
    };
    for (const Scale& c : {Scale{0.5859375f, "58.59%"}, Scale{1.0f, "100%"}, Scale{2.504f, "250%"}}) {
        state().setCanvasScale(c.scale);
        EXPECT_EQ(editor->labelZoomPercent()->text(), c.text);
    }

    struct Switch {
        void (skemo::MainObject::*set)(bool);
        bool on;
        const char* message;
    };
    const Switch switches[] = {
        {&skemo::MainObject::setCanvasSnapping, false, "Snap to Grid is OFF"},
        {&skemo::MainObject::setShapeRecognition, false, "Recognition is OFF"},
        {&skemo::MainObject::setShowGrid, true, "Grid is ON"},
        {&skemo::MainObject::setAudioRecording, true, "Audio Notes are ON"},
    };
    for (const auto& s : switches) {
        (state().*s.set)(s.on);
        ASSERT_NE(editor->bezelAlert(), nullptr);
        EXPECT_EQ(editor->bezelAlert()->label().text(), s.message);
        EXPECT_EQ(editor->bezelAlert()->superview(), editor->view().get());
    }
}

TEST_F(EditorTest, ConnectionsAreClearedWithTheStage) {
    writeDocument("Plan", {{200, 200}, {500, 500}}, version("2.1"));
    ASSERT_TRUE(open("Plan"));
    const auto a = editor->shapes()->objectAtIndex(0), b = editor->shapes()->objectAtIndex(1);
    auto link = skemo::ZNShapeConnectionModel::createWithObj1(a, b);
    ASSERT_TRUE(editor->addConnection(link));
    EXPECT_EQ(editor->connections().size(), 1u);
    EXPECT_EQ(editor->shapes()->count(), 3u);

    editor->clearStage();
    EXPECT_TRUE(editor->connections().empty());
    EXPECT_EQ(editor->shapes()->count(), 0u);
    // An item whose connection is no longer listed anywhere is still taken off, without looping for ever.
    ASSERT_FALSE(a->connections().empty());
    editor->removeShape(a);
    EXPECT_TRUE(a->connections().empty());
}
