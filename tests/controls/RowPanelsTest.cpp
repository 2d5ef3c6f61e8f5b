#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "controls/ZNFontController.h"
#include "controls/ZNMenuCanvas.h"
#include "controls/ZNMenuConnectionHeads.h"
#include "controls/ZNMenuConnectionStyle.h"
#include "controls/ZNMenuStroke.h"
#include "controls/ZNMenuText.h"
#include "controls/ZNSettingsTarget.h"
#include "controls/base/SettingsEvent.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "model/MainObject.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/controls/PanelFakes.h"

using namespace skemo;

namespace {

// The editor as the text panel's presenter: it records the font chooser being shown and taken away.
struct Editor : ui::ViewController, editor::SettingsControllerDelegate {
    std::vector<std::shared_ptr<ZNShapeModelObject>> getSelectedItems(editor::SettingsController&) override {
        return {};
    }
    base::Object* targetForSettingsDialog(editor::SettingsController&) override { return nullptr; }
    void showFontsMenu(editor::ZNFontController& fonts) override {
        fonts.view()->setFrame({0, 28, 332, 288});  // showing it builds it
        shown = &fonts;
        ++shows;
    }
    void removeFontsMenu(editor::ZNFontController&) override { ++removals; }

    editor::ZNFontController* shown = nullptr;
    int shows = 0, removals = 0;
};

// The settings bar as the panels see it: it names the target and records every event a panel sends.
struct Bar : ZNMenuControlDelegate, fakes::FakeTarget {
    ZNSettingsTarget* getTargetForMenu(ZNMenuControl&) override { return this; }
    ui::ViewController* getPresenter(ZNMenuControl&) override { return presenter; }
    void lockSettings() override { locked = true; }
    void unlockSettings() override { locked = false; }
    bool hidden() const override { return barHidden; }

    void listen(ZNMenuControl& panel, std::initializer_list<std::uint32_t> events) {
        panel.setDelegate(this);
        for (std::uint32_t event : events) {
            panel.addTargetWithActionForControlEvents(
                this, [this, event](ui::View&) { sent.push_back(event); }, event);
        }
    }

    ui::ViewController* presenter = nullptr;
    bool locked = false, barHidden = false;
    std::vector<std::uint32_t> sent;
};

class RowPanelsTest : public ::testing::Test {
protected:
    void settle() { driver.advance(1.0); }
    // Lays a two-row panel out in the window.
    void show(ZNMenuControl& panel) {
        panel.setLevelsNeeded(2);
        panel.handleComponentsArrangement();
        driver.window()->addSubview(std::static_pointer_cast<ui::View>(panel.shared_from_this()));
    }
    ui::HeadlessDriver driver;
    Bar bar;
};

}  // namespace

TEST_F(RowPanelsTest, TheCanvasPanelsSwitchesSizesAndRotationSendTheirEvents) {
    auto panel = std::make_shared<ZNMenuCanvas>(geom::Rect{0, 0, 316, 112});
    bar.listen(*panel, {SettingsEventCanvasSize, SettingsEventCanvasAutoSize, SettingsEventCanvasOrientation,
                        SettingsEventSnap, SettingsEventRecognition, SettingsEventGrid});
    panel->setLevelsNeeded(2);
    panel->handleComponentsArrangement();
    driver.window()->addSubview(panel);
    ASSERT_EQ(panel->sizeChooser().listSubviews().size(), 10u);
    EXPECT_EQ(panel->rotateButton().frame(), geom::Rect(264, 0, 48, 46));
    const float gridX = panel->gridButton().frame().minX();
    EXPECT_FLOAT_EQ(gridX, panel->snapButton().frame().size.width + 12);

    driver.tapView(panel->snapButton());
    driver.tapView(panel->gridButton());
    driver.tapView(panel->recognitionButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{24, 27, 26}));
    EXPECT_TRUE(panel->snapOn());
    EXPECT_TRUE(panel->gridButton().isSelected());  // shown at once, before any target says so

    // Read back: a portrait A4 selects its landscape item and keeps its own order; rotating turns it.
    bar.sent.clear();
    bar.size = geom::Size{1240, 1754};
    bar.snap = false;
    bar.grid = false;
    bar.recognition = true;
    panel->update();
    EXPECT_EQ(panel->canvasSizeIndex(), 1u);
    EXPECT_EQ(panel->canvasSize(), geom::Size(1240, 1754));
    EXPECT_FALSE(panel->snapButton().isSelected());
    EXPECT_TRUE(panel->recognitionButton().isSelected());
    EXPECT_TRUE(bar.sent.empty());  // reading back sends nothing
    driver.tapView(panel->rotateButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{23}));
    EXPECT_EQ(panel->canvasSize(), geom::Size(1754, 1240));

    // A grown size is no list item: the automatic item, and the rotate button does nothing.
    bar.sent.clear();
    bar.size = geom::Size{1333, 1500};
    panel->update();
    EXPECT_EQ(panel->canvasSizeIndex(), ZNMenuCanvas::kAutomaticSizeIndex);
    driver.tapView(panel->rotateButton());
    EXPECT_TRUE(bar.sent.empty());

    // Choosing item 6 says automatic, any other item its listed size.
    settle();
    driver.tapView(*panel->sizeChooser().getViewAtIndex(7));
    settle();
    EXPECT_EQ(bar.sent.back(), SettingsEventCanvasSize);
    EXPECT_EQ(panel->canvasSize(), geom::Size(800, 600));
    driver.tapView(*panel->sizeChooser().getViewAtIndex(6));
    settle();
    EXPECT_EQ(bar.sent.back(), SettingsEventCanvasAutoSize);
}

TEST_F(RowPanelsTest, TheStrokePanelShowsWholePointsAndSendsWidthAndDash) {
    auto panel = std::make_shared<ZNMenuStroke>(geom::Rect{0, 0, 316, 112});
    bar.listen(*panel, {SettingsEventLineWidth, SettingsEventDashStyle});
    panel->setLevelsNeeded(2);
    panel->handleComponentsArrangement();
    driver.window()->addSubview(panel);
    ASSERT_EQ(panel->strokeStyleContent().listSubviews().size(), 8u);

    bar.width = 2.5f;
    bar.dash = 3;
    panel->update();
    EXPECT_EQ(panel->sizeControl().sizeLabel().text(), "2 points");
    EXPECT_EQ(panel->strokeStyleContent().selectedOption(), 3);
    EXPECT_TRUE(bar.sent.empty());
    driver.tapView(panel->sizeControl().plusButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventLineWidth}));
    EXPECT_EQ(panel->strokeSize(), 3);

    // Above the range: shown as it is; plus does nothing and minus steps down.
    bar.sent.clear();
    bar.width = 30.0f;
    panel->update();
    driver.tapView(panel->sizeControl().plusButton());
    EXPECT_TRUE(bar.sent.empty());
    driver.tapView(panel->sizeControl().minusButton());
    EXPECT_EQ(panel->strokeSize(), 29);

    // A dash pick sends its index; a stored style no picture stands for is kept and selects nothing.
    bar.sent.clear();
    settle();
    driver.tapView(*panel->strokeStyleContent().getViewAtIndex(4));  // the one beside the chosen one
    settle();
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventDashStyle}));
    EXPECT_EQ(panel->strokeStyle(), 4);
    bar.dash = 9;
    panel->update();
    EXPECT_EQ(panel->strokeStyle(), 9);
    EXPECT_EQ(panel->strokeStyleContent().selectedOption(), 9);

    // The panel drawn from the real pictures: the stepper's buttons and the dash row.
    auto picture = driver.renderLayer(panel->layer());
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->pixel(20, 23).a, 200);   // the minus button
    EXPECT_GT(picture->pixel(296, 23).a, 200);  // the plus button
}

TEST_F(RowPanelsTest, TheConnectionTypeButtonsSendTheStyleAfterThemAndSwapTheStepperPictures) {
    auto panel = std::make_shared<ZNMenuConnectionStyle>(geom::Rect{0, 0, 316, 112});
    bar.listen(*panel, {SettingsEventConnectionStyle, SettingsEventFilletRadius, SettingsEventConnectionFlip});
    show(*panel);
    ASSERT_EQ(panel->connectionStyleControl().buttons().size(), 4u);
    EXPECT_EQ(panel->flipButton().frame().origin, geom::Point(284, 0));
    // The radius row is on the panel itself, so compact mode leaves it in view.
    EXPECT_EQ(panel->connectionRadius().superview()->superview(), panel.get());

    const char* minusPictures[] = {"btnRadius1_less.png", "btnRadius2&3_less.png", "btnRadius2&3_less.png",
                                   "btnRadius4_less.png"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        bar.sent.clear();
        driver.tapView(*panel->connectionStyleControl().buttons()[static_cast<std::size_t>(k)]);
        EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventConnectionStyle}));
        EXPECT_EQ(panel->connectionStyle(), k + 1);
        EXPECT_EQ(panel->connectionRadius().minusButton().imageForState(ui::ControlStateNormal).image,
                  ui::imageNamed(minusPictures[k]));
    }

    // Reading back: styles 0 and 5 mark no button; the pictures stay those of the button last tapped.
    bar.sent.clear();
    for (int style : {0, 5, 2}) {
        bar.connection = style;
        bar.radius = 75.0f;
        panel->update();
        int marked = 0;
        for (const auto& button : panel->connectionStyleControl().buttons()) marked += button->isSelected() ? 1 : 0;
        EXPECT_EQ(marked, style == 2 ? 1 : 0) << style;
    }
    EXPECT_TRUE(panel->connectionStyleControl().buttons()[1]->isSelected());
    EXPECT_EQ(panel->connectionRadius().minusButton().imageForState(ui::ControlStateNormal).image,
              ui::imageNamed("btnRadius4_less.png"));
    EXPECT_EQ(panel->connectionRadius().sizeLabel().text(), "50 %");
    EXPECT_TRUE(bar.sent.empty());

    // 12.5 points shows 8 %; plus sends 17.
    bar.radius = 12.5f;
    panel->update();
    EXPECT_EQ(panel->connectionRadius().sizeLabel().text(), "8 %");
    driver.tapView(panel->connectionRadius().plusButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventFilletRadius}));
    EXPECT_FLOAT_EQ(panel->filletRadius(), 17.0f);

    // The flip alternates whatever the target says in between.
    bar.sent.clear();
    driver.tapView(panel->flipButton());
    EXPECT_TRUE(panel->inverted());
    panel->update();
    driver.tapView(panel->flipButton());
    EXPECT_FALSE(panel->inverted());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventConnectionFlip, SettingsEventConnectionFlip}));
}

TEST_F(RowPanelsTest, TheArrowheadChoosersSendTailAndHeadAndTheSwapExchangesBoth) {
    auto panel = std::make_shared<ZNMenuConnectionHeads>(geom::Rect{0, 0, 316, 112});
    bar.listen(*panel, {SettingsEventTailArrow, SettingsEventHeadArrow, SettingsEventSwapArrows});
    show(*panel);
    // None, then the model's seven arrowheads; the eighth picture does not exist and is left out.
    ASSERT_EQ(panel->leftConnectionContent().listSubviews().size(), 8u);
    ASSERT_EQ(panel->rightConnectionContent().listSubviews().size(), 8u);
    EXPECT_EQ(panel->swapButton().frame().origin, geom::Point(144, 0));
    EXPECT_EQ(panel->rightConnectionContent().frame().origin, geom::Point(178, 0));

    // What a selection of one plain item answers: no tail, a head of style 1.
    bar.tail = 0;
    bar.head = 1;
    panel->update();
    EXPECT_EQ(panel->leftConnectionContent().selectedOption(), 0);
    EXPECT_EQ(panel->rightConnectionContent().selectedOption(), 1);
    settle();
    driver.tapView(*panel->leftConnectionContent().getViewAtIndex(1));
    settle();
    driver.tapView(*panel->rightConnectionContent().getViewAtIndex(2));
    settle();
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventTailArrow, SettingsEventHeadArrow}));
    EXPECT_EQ(panel->tailArrowStyle(), 1);
    EXPECT_EQ(panel->headArrowStyle(), 2);

    // The swap exchanges both styles and moves both choosers; while the bar is hidden it does so at once.
    bar.sent.clear();
    bar.barHidden = true;
    driver.tapView(panel->swapButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventSwapArrows}));
    EXPECT_EQ(panel->tailArrowStyle(), 2);
    EXPECT_EQ(panel->headArrowStyle(), 1);
    EXPECT_EQ(panel->leftConnectionContent().selectedOption(), 2);
    EXPECT_EQ(panel->rightConnectionContent().selectedOption(), 1);
    EXPECT_TRUE(driver.animationsOf(panel->leftConnectionContent().scrollController().layer()).empty());

    // A style no picture stands for is kept as it was read and selects nothing.
    bar.head = 12;
    panel->update();
    EXPECT_EQ(panel->headArrowStyle(), 12);
    EXPECT_EQ(panel->rightConnectionContent().selectedOption(), 12);
}

namespace {

// A small set of fonts: a few families with faces named as installed faces are, and a record of the threads that
// made the face fonts.
struct Catalog : ZNFontCatalog {
    std::vector<std::string> familyNames() const override { return {"zeta", "Alpha", "beta", "Mono"}; }
    std::vector<std::string> fontNamesForFamilyName(const std::string& family) const override {
        if (family == "Alpha") return {"Alpha-Italic", "Alpha-Regular", "alpha-bold", "Alpha-RegularCondensed"};
        if (family == "Mono") return {"Mono"};
        return {};
    }
    std::optional<text::Font> fontWithName(const std::string& name, float size) const override {
        if (name.find('-') != std::string::npos) {
            (base::DispatchQueue::isMainThread() ? facesOnMain : facesElsewhere)++;
        }
        return text::Font::named(name, size);
    }
    std::optional<std::string> familyNameForFontName(const std::string& name) const override {
        if (name.rfind("Alpha", 0) == 0 || name.rfind("alpha", 0) == 0) return std::string("Alpha");
        if (name == "Mono") return name;
        return std::string("Unknown");
    }
    std::optional<std::string> defaultFontNameForFamily(const std::string& family) const override {
        return family == "Alpha" ? std::string("Alpha-Regular") : family;
    }
    mutable std::atomic<int> facesOnMain{0}, facesElsewhere{0};
};

// The delegate of a chooser on its own: the names it reports and how often it asked to be taken away.
struct ChooserOwner : ZNFontControllerDelegate {
    void fontNameChanged(const std::string& name) override { reported.push_back(name); }
    void fontControllerDidFinish(ZNFontController&) override { ++finished; }
    std::vector<std::string> reported;
    int finished = 0;
};

std::vector<std::string> rowTexts(ui::TableView& table) {
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
        if (ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row})) texts.push_back(cell->textLabel()->text());
    }
    return texts;
}

}  // namespace

TEST_F(RowPanelsTest, TheFontChooserListsFamiliesAndFacesInOrderAndReportsDefaultFaces) {
    auto catalog = std::make_shared<Catalog>();
    auto chooser = std::make_shared<ZNFontController>(catalog);
    ChooserOwner owner;
    chooser->setDelegate(&owner);
    chooser->setFontFamiliesMode(true);
    chooser->setFontName("Nowhere-Bold");
    chooser->view()->setFrame({0, 28, 332, 288});
    driver.window()->addSubview(chooser->view());
    settle();
    // Families ignore case; a font that names no family selects the first.
    EXPECT_EQ(chooser->fontFamilies(), (std::vector<std::string>{"Alpha", "beta", "Mono", "zeta"}));
    EXPECT_EQ(rowTexts(chooser->tableView()), chooser->fontFamilies());
    EXPECT_EQ(chooser->tableView().indexPathForSelectedRow(), (ui::IndexPath{0, 0}));

    // A family pick reports the family's default face and asks to be taken away.
    chooser->tableViewDidSelectRowAtIndexPath(chooser->tableView(), {0, 0});
    EXPECT_EQ(owner.reported, (std::vector<std::string>{"Alpha-Regular"}));
    EXPECT_EQ(chooser->fontName(), "Alpha-Regular");
    EXPECT_EQ(owner.finished, 1);

    // Faces: the regular ones first, each part ignoring case, the current face selected.
    chooser->setFontFamiliesMode(false);
    chooser->setFontName("alpha-bold");
    chooser->update();
    settle();
    EXPECT_EQ(chooser->fontNames(),
              (std::vector<std::string>{"Alpha-Regular", "Alpha-RegularCondensed", "alpha-bold", "Alpha-Italic"}));
    EXPECT_EQ(rowTexts(chooser->tableView()),
              (std::vector<std::string>{"Regular", "RegularCondensed", "bold", "Italic"}));
    EXPECT_EQ(chooser->tableView().indexPathForSelectedRow(), (ui::IndexPath{0, 2}));
    EXPECT_EQ(chooser->barTitle().image(), ui::imageNamed("title_font_face.png"));
    chooser->tableViewDidSelectRowAtIndexPath(chooser->tableView(), {0, 3});
    EXPECT_EQ(owner.reported.back(), "Alpha-Italic");

    // A font whose family has no faces: an empty list, nothing selected, and a row pick does nothing.
    owner.reported.clear();
    chooser->setFontName("Nowhere-Bold");
    chooser->update();
    settle();
    EXPECT_EQ(chooser->tableView().numberOfRowsInSection(0), 0);
    EXPECT_FALSE(chooser->tableView().indexPathForSelectedRow());
    chooser->tableViewDidSelectRowAtIndexPath(chooser->tableView(), {0, 0});
    EXPECT_TRUE(owner.reported.empty());
}

TEST(FontChooserQueueTest, FaceRowsShowTheirNamesAtOnceAndGetTheirFontsFromTheQueue) {
    ui::HeadlessDriver driver(ui::HeadlessDriver::Options{{768, 1024}, 1.0f, false});
    auto catalog = std::make_shared<Catalog>();
    auto chooser = std::make_shared<ZNFontController>(catalog);
    chooser->setFontName("Alpha-Regular");
    chooser->view()->setFrame({0, 28, 332, 288});
    driver.window()->addSubview(chooser->view());
    chooser->view()->layoutIfNeeded();
    chooser->tableView().layoutIfNeeded();
    ASSERT_EQ(rowTexts(chooser->tableView()).size(), 4u);

    auto allFontsArrived = [&] {
        for (int row = 0; row < 4; ++row) {
            ui::TableViewCell* cell = chooser->tableView().cellForRowAtIndexPath({0, row});
            if (!cell || cell->textLabel()->font().fontName() != chooser->fontNames()[static_cast<std::size_t>(row)]) {
                return false;
            }
        }
        return true;
    };
    // The task hands its font over on the main thread, which has not turned yet.
    EXPECT_FALSE(allFontsArrived());
    EXPECT_TRUE(base::RunLoop::main().runUntil(allFontsArrived, 10.0));
    EXPECT_EQ(catalog->facesOnMain.load(), 0);
    EXPECT_GE(catalog->facesElsewhere.load(), 4);
}

TEST_F(RowPanelsTest, TheTextPanelShowsFaceAndSizeAndOpensTheChooserThatUnlocksTheBarWhenItGoes) {
    MainObject state(nullptr);
    auto catalog = std::make_shared<Catalog>();
    auto panel = std::make_shared<ZNMenuText>(geom::Rect{0, 0, 316, 112}, state, catalog);
    bar.listen(*panel,
               {SettingsEventFontSize, SettingsEventTextAlignment, SettingsEventFontName, SettingsEventFontNameAlt});
    Editor presenter;
    bar.presenter = &presenter;
    show(*panel);

    struct Case {
        const char* name;
        const char* face;
    };
    for (const Case& c : {Case{"Helvetica-BoldOblique", "BoldOblique"}, Case{"Helvetica", "Regular"}}) {
        bar.font = c.name;
        panel->update();
        EXPECT_EQ(panel->btnFontFamily().currentTitle(), c.name);
        EXPECT_EQ(panel->btnFontFace().currentTitle(), c.face);
        EXPECT_EQ(panel->btnFontFace().titleFont().fontName(), c.name);
    }

    // Sizes: 12.7 shows 12; the stepper sends 18 and stops at 6 and 150.
    bar.fontPoints = 12.7f;
    panel->update();
    EXPECT_EQ(panel->sizeControl().sizeLabel().text(), "12 points");
    driver.tapView(panel->sizeControl().plusButton());
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventFontSize}));
    EXPECT_FLOAT_EQ(panel->fontSize(), 13.0f);
    for (float from : {6.0f, 150.0f}) {
        bar.sent.clear();
        bar.fontPoints = from;
        panel->update();
        driver.tapView(from == 6.0f ? panel->sizeControl().minusButton() : panel->sizeControl().plusButton());
        EXPECT_TRUE(bar.sent.empty()) << from;
    }

    // The arrow moves to the second screen; with tips off the screen flag stays. The alignment row sends 15.
    bar.sent.clear();
    driver.tapView(panel->btnNextMenu());
    settle();
    EXPECT_EQ(panel->rightContainer().frame().origin, geom::Point(0, 0));
    EXPECT_EQ(panel->leftContainer().frame().origin, geom::Point(-768, 0));
    EXPECT_TRUE(panel->firstScreen());
    driver.tapView(*panel->alignControl().buttons()[2]);
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventTextAlignment}));
    EXPECT_EQ(panel->textAlign(), 2);
    state.setShowToolTips(true);
    driver.tapView(panel->btnPreviousMenu());
    settle();
    driver.tapView(panel->btnNextMenu());
    settle();
    EXPECT_FALSE(panel->firstScreen());
    // A swipe moves the screens but never the tips' screen flag.
    driver.drag({{40, 23}, {250, 23}}, 0.2);
    settle();
    EXPECT_EQ(panel->leftContainer().frame().origin, geom::Point(0, 0));
    EXPECT_FALSE(panel->firstScreen());
    driver.drag({{250, 23}, {40, 23}}, 0.2);
    settle();
    EXPECT_EQ(panel->rightContainer().frame().origin, geom::Point(0, 0));
    state.setShowToolTips(false);

    // The face button opens the chooser on the faces and locks the bar; a pick sends 16 (never 17), takes the
    // chooser away, clears its shown flag and unlocks the bar, so a later hide of the bar asks nothing more.
    bar.sent.clear();
    bar.font = "Alpha-Regular";
    panel->update();
    driver.tapView(panel->btnFontFace());
    EXPECT_EQ(presenter.shown, &panel->fontController());
    EXPECT_TRUE(panel->fontController().visible());
    EXPECT_FALSE(panel->fontController().fontFamiliesMode());
    EXPECT_TRUE(bar.locked);
    ZNFontController& chooser = panel->fontController();
    chooser.tableViewDidSelectRowAtIndexPath(chooser.tableView(), {0, 2});
    EXPECT_EQ(bar.sent, (std::vector<std::uint32_t>{SettingsEventFontName}));
    EXPECT_EQ(panel->fontName(), "alpha-bold");
    EXPECT_EQ(panel->btnFontFace().currentTitle(), "bold");
    EXPECT_EQ(presenter.removals, 1);
    EXPECT_FALSE(chooser.visible());
    EXPECT_FALSE(bar.locked);
    panel->dismissFonts();
    EXPECT_EQ(presenter.removals, 1);

    // Hiding the bar while the chooser is shown takes it away and unlocks the bar too.
    driver.tapView(panel->btnPreviousMenu());
    settle();
    driver.tapView(panel->btnFontFamily());
    EXPECT_TRUE(chooser.fontFamiliesMode());
    EXPECT_EQ(presenter.shows, 2);
    EXPECT_TRUE(bar.locked);
    panel->dismissFonts();
    EXPECT_EQ(presenter.removals, 2);
    EXPECT_FALSE(bar.locked);
    EXPECT_FALSE(chooser.visible());
}
