// The editor's two toolbars in the headless window over a view that stands for the canvas: their layout from the
// pictures' sizes, which touches they take and which they pass on, the mode buttons, the quick switches, the zoom
// pair, the slide-away and the external-display button's touch block.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "controls/ToolbarBottom.h"
#include "controls/ToolbarTop.h"
#include "controls/base/ToolbarButtonType.h"
#include "editor/services/ToolbarDelegate.h"
#include "help/tooltips/ZNToolTipCenter.h"
#include "model/MainObject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/Layer.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/MemoryDocument.h"

using namespace skemo;

namespace {

// The editor's side: what the bars told it.
struct Editor : editor::ToolbarDelegate {
    void toolbarButtonClicked(ZNCustomButton& button) override { taps.push_back(button.type()); }
    void updateGlobalSwitches() override { ++refreshes; }
    std::vector<std::uint32_t> taps;
    int refreshes = 0;
};

// The canvas under the bars, counting the touches that reach it.
class Canvas : public ui::View {
public:
    using ui::View::View;
    void touchesBegan(const ui::TouchList&, const ui::Event&) override { ++touches; }
    int touches = 0;
};

class ToolbarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        state->resetToDefaults();
        // The editor's view lies under the status bar, as the bars' frames expect; the canvas fills it.
        root = ui::View::create({0, 20, 768, 1004});
        driver.window()->addSubview(root);
        canvas = std::make_shared<Canvas>(root->bounds());
        root->addSubview(canvas);
        top = makeTop();
        bottom = ToolbarBottom::create(*state, base::NotificationCenter::defaultCenter());
        bottom->setDelegate(&editor);
        root->addSubview(top);
        root->addSubview(bottom);
        driver.pump();
    }
    void TearDown() override { ItemDocument::setCurrent(nullptr); }

    std::shared_ptr<ToolbarTop> makeTop() {
        auto bar = ToolbarTop::create(*state, base::NotificationCenter::defaultCenter());
        bar->setDelegate(&editor);
        return bar;
    }
    // A point of a bar in window coordinates.
    geom::Point inWindow(const ui::View& view, geom::Point p) const { return view.convertPointToView(p, nullptr); }
    ZNCustomButton& topButton(std::uint32_t type) { return *top->buttonForType(static_cast<int>(type)); }
    ZNCustomButton& quickSwitch(std::uint32_t type) {
        for (const auto& button : bottom->quickButtons()) {
            if (button->type() == type) return *button;
        }
        throw std::logic_error("no such switch");
    }

    ui::HeadlessDriver driver;
    std::shared_ptr<MainObject> state = std::make_shared<MainObject>();
    Editor editor;
    std::shared_ptr<Canvas> canvas;
    std::shared_ptr<ui::View> root;
    std::shared_ptr<ToolbarTop> top;
    std::shared_ptr<ToolbarBottom> bottom;
};

}  // namespace

TEST_F(ToolbarsTest, TheTopBarIsLaidOutFromItsPictures) {
    // The top picture is 78 points high and the buttons 50 x 46 on a 768-point screen.
    EXPECT_EQ(top->frame(), (geom::Rect{0, 0, 768, 59}));
    EXPECT_EQ(top->mainView().frame(), (geom::Rect{0, 0, 768, 138}));
    struct Case {
        std::uint32_t type;
        geom::Point origin;
        bool hidden;
    };
    const Case cases[] = {
        {ToolbarButtonTypeOrganizer, {10, 6}, false}, {ToolbarButtonTypeExternalScreen, {588, 6}, true},
        {ToolbarButtonTypeHelp, {70, 6}, false},      {ToolbarButtonTypeShare, {648, 6}, false},
        {ToolbarButtonTypeNew, {708, 6}, false},      {ToolbarButtonTypeZoomOut, {0, 74}, false},
        {ToolbarButtonTypeZoomIn, {0, 74}, true},     {ToolbarButtonTypePan, {718, 74}, false},
    };
    ASSERT_EQ(top->buttons().size(), std::size(cases));
    const auto tips = ZNToolTipCenter::sharedCenter().controlsForKey("ToolbarTop");
    for (const Case& c : cases) {
        const ZNCustomButton& button = topButton(c.type);
        EXPECT_EQ(button.frame(), (geom::Rect{c.origin, {50, 46}})) << c.type;
        EXPECT_EQ(button.isHidden(), c.hidden) << c.type;
        EXPECT_EQ(button.tag(), static_cast<int>(c.type));
        EXPECT_EQ(button.toggle(), c.type == ToolbarButtonTypePan);
        EXPECT_EQ(button.tooltipDirection(), ToolTipDirectionBelow);
        EXPECT_NE(std::find_if(tips.begin(), tips.end(), [&](auto& v) { return v.get() == &button; }), tips.end());
    }
    // The title is centred on the bar, the progress strip hidden in its place, the arrow centred on the strip
    // under the bar; the arrow is no button of the list.
    EXPECT_EQ(top->titleView().frame(), (geom::Rect{304, 9.5f, 160, 40}));
    EXPECT_EQ(top->progressBar().frame(), (geom::Rect{289, 10, 190, 40}));
    EXPECT_TRUE(top->progressBar().isHidden());
    EXPECT_EQ(top->hideToolbarButton().frame(), (geom::Rect{336, 45, 96, 40}));
    EXPECT_EQ(top->hideToolbarButton().type(), ToolbarButtonTypeHideToolbar);
    EXPECT_EQ(top->buttonForType(ToolbarButtonTypeHideToolbar), nullptr);

    top->showProgressBar();
    EXPECT_TRUE(top->titleView().isHidden());
    EXPECT_FALSE(top->progressBar().isHidden());
    top->setTextMessage("Frame 3");
    top->updateProgress(0.5f);
    EXPECT_EQ(top->progressBar().message(), "Frame 3");
    EXPECT_FLOAT_EQ(top->progressBar().progress(), 0.5f);
    top->hideProgressBar();
    EXPECT_FALSE(top->titleView().isHidden());
}

TEST_F(ToolbarsTest, TheBottomBarIsLaidOutFromItsPictures) {
    // The bottom picture is 88 points high; the bar stands on the bottom of the 1004-point application frame.
    EXPECT_EQ(bottom->frame(), (geom::Rect{0, 916, 768, 88}));
    // Mode buttons: n = round((768 - 342) / 2) = 213, m = 106.5; pencil at m - w - 30, select at m + w - 30.
    EXPECT_EQ(bottom->buttonForType(ToolbarButtonTypePencil)->frame(), (geom::Rect{26.5f, 27, 50, 46}));
    EXPECT_EQ(bottom->buttonForType(ToolbarButtonTypeSelect)->frame(), (geom::Rect{126.5f, 27, 50, 46}));
    // Undo and redo stand on the top edge at the two corners, hidden without a document.
    EXPECT_EQ(bottom->buttonForType(ToolbarButtonTypeUndo)->frame(), (geom::Rect{0, -41, 50, 46}));
    EXPECT_EQ(bottom->buttonForType(ToolbarButtonTypeRedo)->frame(), (geom::Rect{718, -41, 50, 46}));
    EXPECT_TRUE(bottom->buttonForType(ToolbarButtonTypeUndo)->isHidden());
    EXPECT_TRUE(bottom->buttonForType(ToolbarButtonTypeRedo)->isHidden());
    // The quick panel takes the right part; its 46-point switches follow one another 5 points apart and fit it.
    EXPECT_EQ(bottom->quickView().frame(), (geom::Rect{550, 27, 218, 78}));
    const float xs[] = {10, 61, 112, 163};
    ASSERT_EQ(bottom->quickButtons().size(), std::size(xs));
    for (std::size_t i = 0; i < std::size(xs); ++i) {
        EXPECT_EQ(bottom->quickButtons()[i]->frame(), (geom::Rect{xs[i], 0, 46, 46})) << i;
    }

    // Wider bars lay the mode buttons out again; (1023 - 342) / 2 = 340.5 rounds away from zero to 341.
    struct Case {
        float width;
        float pencilX;
    };
    for (const Case c : {Case{1024, 90.5f}, Case{1023, 90.5f}, Case{800, 34.5f}}) {
        bottom->setFrame({0, 916, c.width, 88});
        bottom->layoutIfNeeded();
        EXPECT_FLOAT_EQ(bottom->buttonForType(ToolbarButtonTypePencil)->frame().minX(), c.pencilX) << c.width;
        EXPECT_FLOAT_EQ(bottom->buttonForType(ToolbarButtonTypeSelect)->frame().minX(), c.pencilX + 100) << c.width;
    }
}

TEST_F(ToolbarsTest, TouchesOffTheButtonsReachTheCanvas) {
    // Top: the background, the title and the empty stretch under the bar go through.
    for (const geom::Point p : {geom::Point{200, 30}, geom::Point{384, 30}, geom::Point{300, 90}}) {
        driver.tap(inWindow(*top, p));
    }
    EXPECT_EQ(canvas->touches, 3);
    EXPECT_TRUE(editor.taps.empty());
    // The pan button hangs below the bar's frame and still takes its tap.
    driver.tap(inWindow(*top, {743, 97}));
    EXPECT_EQ(editor.taps, std::vector<std::uint32_t>{ToolbarButtonTypePan});

    // Bottom: the settings bar's place in the middle and the background left of the switches go through.
    for (const geom::Point p : {geom::Point{384, 50}, geom::Point{530, 60}, geom::Point{200, 15}}) {
        driver.tap(inWindow(*bottom, p));
    }
    EXPECT_EQ(canvas->touches, 6);
    // A hidden undo button takes nothing; a shown one above the bar's top edge does.
    driver.tap(inWindow(*bottom, {25, -18}));
    EXPECT_EQ(canvas->touches, 7);
    auto undo = std::make_shared<base::UndoManager>();
    ItemDocument::setCurrent(std::make_shared<MemoryDocument>(undo));
    undo->registerUndo(nullptr, [] {});
    driver.pump();
    ASSERT_FALSE(bottom->buttonForType(ToolbarButtonTypeUndo)->isHidden());
    driver.tap(inWindow(*bottom, {25, -18}));
    EXPECT_EQ(editor.taps.back(), ToolbarButtonTypeUndo);
    EXPECT_EQ(canvas->touches, 7);
}

namespace {

// A change that can be undone and redone for ever: each run registers its opposite.
void registerFlip(base::UndoManager& undo) {
    undo.registerUndo(nullptr, [&undo] { registerFlip(undo); });
}

}  // namespace

TEST_F(ToolbarsTest, UndoAndRedoShowWhatTheOpenDocumentCanDo) {
    auto undo = std::make_shared<base::UndoManager>();
    ItemDocument::setCurrent(std::make_shared<MemoryDocument>(undo));
    ZNCustomButton& undoButton = *bottom->buttonForType(ToolbarButtonTypeUndo);
    ZNCustomButton& redoButton = *bottom->buttonForType(ToolbarButtonTypeRedo);
    registerFlip(*undo);
    driver.pump();
    EXPECT_FALSE(undoButton.isHidden());
    EXPECT_TRUE(redoButton.isHidden());
    undo->undo();
    EXPECT_TRUE(undoButton.isHidden());
    EXPECT_FALSE(redoButton.isHidden());

    // A checkpoint from another thread changes the buttons on the main one.
    ItemDocument::setCurrent(nullptr);
    std::thread([] {
        base::NotificationCenter::defaultCenter().post(base::NSUndoManagerCheckpointNotification);
    }).join();
    EXPECT_FALSE(redoButton.isHidden());
    driver.pump();
    EXPECT_TRUE(redoButton.isHidden());
}

TEST_F(ToolbarsTest, TheModeButtonsFollowTheMode) {
    struct Case {
        std::uint32_t mode;
        bool pencil, select, pan;
    };
    const Case cases[] = {
        {EditorModeSelect, false, true, false},       {EditorModePencil, true, false, false},
        {EditorModePencilSelect, true, false, false}, {EditorModePan, false, false, true},
        {EditorModeText, false, false, false},        {EditorModeFill, false, false, false},
        {EditorModePencil, true, false, false},
    };
    for (const Case& c : cases) {
        state->setMode(c.mode);
        EXPECT_EQ(bottom->buttonForType(ToolbarButtonTypePencil)->isSelected(), c.pencil) << c.mode;
        EXPECT_EQ(bottom->buttonForType(ToolbarButtonTypeSelect)->isSelected(), c.select) << c.mode;
        EXPECT_EQ(topButton(ToolbarButtonTypePan).isSelected(), c.pan) << c.mode;
        // Nothing else on the top bar is ever selected.
        int selected = 0;
        for (const auto& button : top->buttons()) selected += button->isSelected();
        EXPECT_EQ(selected, c.pan ? 1 : 0) << c.mode;
    }
    EXPECT_EQ(top->toggledButton(), &topButton(ToolbarButtonTypePan));

    for (const auto& [mode, type] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {0, 0}, {1, 8}, {2, 8}, {3, 11}, {4, 44}, {5, 9}, {6, 10}, {7, 0}}) {
        EXPECT_EQ(ToolbarBottom::buttonTypeForMode(mode), type) << mode;
    }
}

TEST_F(ToolbarsTest, ModeTapsSelectTheirButtonAndReachTheEditor) {
    ZNCustomButton& pencil = *bottom->buttonForType(ToolbarButtonTypePencil);
    ZNCustomButton& select = *bottom->buttonForType(ToolbarButtonTypeSelect);
    driver.tapView(select);
    EXPECT_TRUE(select.isSelected());
    EXPECT_FALSE(pencil.isSelected());
    EXPECT_EQ(bottom->toggledButton(), &select);
    // Tapping the button that is already selected changes nothing and is still passed on.
    driver.tapView(select);
    EXPECT_TRUE(select.isSelected());
    EXPECT_EQ(editor.taps, (std::vector<std::uint32_t>{ToolbarButtonTypeSelect, ToolbarButtonTypeSelect}));
    // The editor's own mark at set-up selects the pencil without unselecting others.
    bottom->setToggle(ToolbarButtonTypePencil);
    EXPECT_TRUE(pencil.isSelected() && select.isSelected());
}

TEST_F(ToolbarsTest, EachQuickSwitchFlipsItsFlagAndShowsIt) {
    struct Case {
        std::uint32_t type;
        bool (MainObject::*flag)() const;
    };
    const Case cases[] = {
        {ToolbarButtonTypeSnap, &MainObject::canvasSnapping},
        {ToolbarButtonTypeGrid, &MainObject::showGrid},
        {ToolbarButtonTypeRecognition, &MainObject::shapeRecognition},
        {ToolbarButtonTypeAudio, &MainObject::audioRecording},
    };
    for (const Case& c : cases) {
        ZNCustomButton& button = quickSwitch(c.type);
        // Read from the state at creation.
        EXPECT_EQ(button.isSelected(), ((*state).*c.flag)()) << c.type;
        for (int round = 0; round < 2; ++round) {
            const bool before = ((*state).*c.flag)();
            // Out of step with the flag before the tap: the tap still shows the new value.
            button.setSelected(round == 0 ? before : !before);
            const int refreshes = editor.refreshes;
            driver.tapView(button);
            EXPECT_EQ(((*state).*c.flag)(), !before) << c.type;
            EXPECT_EQ(button.isSelected(), !before) << c.type;
            EXPECT_EQ(editor.refreshes, refreshes + 1) << c.type;
        }
    }
    // A change made elsewhere shows after the editor's refresh.
    state->setShowGrid(!state->showGrid());
    bottom->update();
    EXPECT_EQ(quickSwitch(ToolbarButtonTypeGrid).isSelected(), state->showGrid());
}

TEST_F(ToolbarsTest, TheZoomPairSwaps) {
    ZNCustomButton& zoomOut = topButton(ToolbarButtonTypeZoomOut);
    ZNCustomButton& zoomIn = topButton(ToolbarButtonTypeZoomIn);
    driver.tapView(zoomOut);
    EXPECT_TRUE(zoomOut.isHidden());
    EXPECT_FALSE(zoomIn.isHidden());
    driver.tapView(zoomIn);
    EXPECT_FALSE(zoomOut.isHidden());
    EXPECT_TRUE(zoomIn.isHidden());
    EXPECT_EQ(editor.taps, (std::vector<std::uint32_t>{ToolbarButtonTypeZoomOut, ToolbarButtonTypeZoomIn}));
    // The editor's word overrides either; exactly one of the two shows.
    for (const bool in : {true, true, false, false}) {
        top->shouldZoomIn(in);
        EXPECT_EQ(zoomIn.isHidden(), !in);
        EXPECT_EQ(zoomOut.isHidden(), in);
    }
}

TEST_F(ToolbarsTest, TheArrowSlidesTheBarAwayAndBack) {
    ZNCustomButton& arrow = top->hideToolbarButton();
    driver.tapView(arrow);
    EXPECT_TRUE(top->hidden());
    EXPECT_FALSE(top->isHidden());
    EXPECT_FLOAT_EQ(top->mainView().frame().minY(), -58.0f);
    // Half way the container is on its way up and the arrow on its way round.
    driver.advance(0.25);
    const float halfway = top->mainView().layer().presentationPosition().y;
    EXPECT_LT(halfway, 69.0f);
    EXPECT_GT(halfway, 69.0f - 58.0f);
    driver.advance(0.3);
    EXPECT_FLOAT_EQ(top->mainView().layer().presentationPosition().y, 69.0f - 58.0f);
    const geom::AffineTransform turned = arrow.layer().presentationTransform();
    EXPECT_NEAR(turned.a, -1.0f, 1e-5);
    EXPECT_NEAR(turned.d, -1.0f, 1e-5);
    EXPECT_TRUE(driver.animationsOf(top->mainView().layer()).empty());

    // A second hide does nothing.
    top->hideToolbar();
    EXPECT_TRUE(driver.animationsOf(top->mainView().layer()).empty());
    EXPECT_FLOAT_EQ(top->mainView().frame().minY(), -58.0f);
    EXPECT_NEAR(arrow.transform().a, -1.0f, 1e-5);

    // The zoom and pan buttons stay in view 16 points below the top, and the arrow on the strip takes its tap.
    EXPECT_FLOAT_EQ(
        topButton(ToolbarButtonTypePan).convertRectToView(topButton(ToolbarButtonTypePan).bounds(), top.get()).minY(),
        16.0f);
    driver.tapView(arrow);
    EXPECT_FALSE(top->hidden());
    EXPECT_FLOAT_EQ(top->mainView().frame().minY(), 0.0f);
    EXPECT_EQ(arrow.transform(), geom::AffineTransform::identity());
    // The arrow's taps are the bar's own; the editor hears nothing of them.
    EXPECT_TRUE(editor.taps.empty());

    // A downward swipe on the arrow only shows the bar.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) top->hideToolbar();
        driver.advance(0.6);
        const geom::Point from = inWindow(arrow, {48, 20});
        driver.drag({from, from + geom::Point{0, 40}, from + geom::Point{0, 90}}, 0.2);
        EXPECT_FALSE(top->hidden()) << round;
        EXPECT_FLOAT_EQ(top->mainView().frame().minY(), 0.0f) << round;
    }
}

TEST_F(ToolbarsTest, FadingAnimatesOnlyAChange) {
    top->fadeIn(true);
    bottom->fadeIn(true);
    EXPECT_TRUE(driver.animationsOf(top->layer()).empty());
    EXPECT_TRUE(driver.animationsOf(bottom->layer()).empty());
    top->fadeIn(false);
    bottom->fadeIn(false);
    EXPECT_FLOAT_EQ(top->alpha(), 0.0f);
    EXPECT_FLOAT_EQ(bottom->alpha(), 0.0f);
    EXPECT_EQ(top->layer().animationForKey(driver.animationsOf(top->layer()).at(0))->name(), "fadeSettings");
    EXPECT_EQ(bottom->layer().animationForKey(driver.animationsOf(bottom->layer()).at(0))->name(), "fadeBottomBar");
}

TEST_F(ToolbarsTest, TheExternalDisplayButtonShowsWhileASecondDisplayIsConnected) {
    ZNCustomButton& button = topButton(ToolbarButtonTypeExternalScreen);
    EXPECT_TRUE(button.isHidden());
    driver.application().launch();
    auto display = driver.connectScreen({1280, 720});
    EXPECT_FALSE(button.isHidden());
    // A bar made while the display is there shows it from the start.
    auto later = makeTop();
    EXPECT_FALSE(later->buttonForType(ToolbarButtonTypeExternalScreen)->isHidden());
    driver.disconnectScreen(*display);
    EXPECT_TRUE(button.isHidden());
    EXPECT_TRUE(later->buttonForType(ToolbarButtonTypeExternalScreen)->isHidden());
}

TEST_F(ToolbarsTest, TheExternalDisplayPathUnblocksTouchesEveryTime) {
    ui::Application& application = driver.application();
    application.launch();
    auto display = driver.connectScreen({1280, 720});
    ZNCustomButton& button = topButton(ToolbarButtonTypeExternalScreen);
    auto finish = [] { base::NotificationCenter::defaultCenter().post(editor::ExternalScreenImageDidFinishRendering); };

    for (int round = 0; round < 3; ++round) {
        driver.tapView(button);
        EXPECT_TRUE(application.isIgnoringInteractionEvents()) << round;
        EXPECT_FALSE(button.isEnabled());
        EXPECT_TRUE(top->progressIndicator().isAnimating());
        EXPECT_FALSE(top->progressIndicator().isHidden());
        EXPECT_EQ(top->progressIndicator().frame(), button.frame().insetBy(5, 5));
        // While blocked, touches reach nothing.
        driver.tapView(topButton(ToolbarButtonTypeShare));
        finish();
        EXPECT_FALSE(application.isIgnoringInteractionEvents()) << round;
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(top->progressIndicator().isAnimating());
        EXPECT_TRUE(top->progressIndicator().isHidden());
    }
    EXPECT_EQ(editor.taps, std::vector<std::uint32_t>(3, ToolbarButtonTypeExternalScreen));

    // A second word from the editor, or one without a tap, ends no block that someone else began.
    application.beginIgnoringInteractionEvents();
    finish();
    EXPECT_TRUE(application.isIgnoringInteractionEvents());
    application.endIgnoringInteractionEvents();

    // The display going away while the bar waits ends the wait: no picture will come.
    driver.tapView(button);
    driver.disconnectScreen(*display);
    EXPECT_FALSE(application.isIgnoringInteractionEvents());
    EXPECT_TRUE(button.isEnabled());

    // So does the bar going away.
    display = driver.connectScreen({1280, 720});
    driver.tapView(button);
    ASSERT_TRUE(application.isIgnoringInteractionEvents());
    top->removeFromSuperview();
    top.reset();
    EXPECT_FALSE(application.isIgnoringInteractionEvents());
}
