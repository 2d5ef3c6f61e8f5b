/*
 * Runs a real SettingsController in a headless window and checks which menus it offers, where its
 * panels and frames go, and where its changes land. The Editor struct plays the delegate: the bar
 * asks it for the selected items and for the object that panel changes should reach. Tests either
 * fill the plain item list, posting the selection notice when the bar should reload, or point the
 * editor at a ZNShapeSelection. Panels exist only after the first show, so tests that fetch one
 * call show() and settle() first. Mode and defaults live in the shared MainObject, which the tests
 * change and read directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "controls/SettingsController.h"
#include "controls/ZNCenteringScrollView.h"
#include "controls/ZNMenuAlphaSlider.h"
#include "controls/ZNMenuCanvas.h"
#include "controls/ZNMenuColorPicker.h"
#include "controls/ZNSelectorItem.h"
#include "controls/base/SettingsEvent.h"
#include "editor/ZNShapeSelection.h"
#include "editor/services/SettingsControllerDelegate.h"
#include "model/ColorObject.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/ZNGradient.h"
#include "model/ZNShadow.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNStyle.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/controls/PanelPictures.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;

namespace {

// The editor as the bar sees it: the selected items, the target of the panels, and what the canvas handlers ask.
struct Editor : ui::ViewController, editor::SettingsControllerDelegate {
    // A selection with items wins over the plain list, so a test that sets both sees only the
    // selection. A null or empty selection falls back to items.
    std::vector<std::shared_ptr<ZNShapeModelObject>> getSelectedItems(editor::SettingsController&) override {
        return selection && selection->hasSelectedItems() ? selection->selection() : items;
    }
    base::Object* targetForSettingsDialog(editor::SettingsController&) override {
        // Decides where panel changes land. Emptying the selection is enough to redirect the next
        // change to the shared defaults, without telling the bar.
        if (selection && selection->hasSelectedItems()) return selection;
        return &MainObject::sharedMainObject();
    }
    void showFontsMenu(editor::ZNFontController&) override {}
    void removeFontsMenu(editor::ZNFontController&) override {}
    void updateGlobalSwitches() override { ++switchUpdates; }
    // Packs both arguments into one number for easy comparison: mode 1 with render true is
    // recorded as 1 * 10 + 1 = 11.
    void setStageContentMode(int mode, bool render) override { contentModes.push_back(mode * 10 + render); }

    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
    // Borrowed, not owned: tests point it at a ZNShapeSelection among their own locals.
    ZNShapeSelection* selection = nullptr;
    int switchUpdates = 0;
    std::vector<int> contentModes;
};

class SettingsBarTest : public ItemsTest {
protected:
    void SetUp() override {
        ItemsTest::SetUp();
        // The mode belongs to the shared state, so it is set before the bar is built. The
        // expectations for an empty selection depend on it.
        state().setMode(EditorModePencil);
        driver.window()->addSubview(editorView);
        bar = std::make_unique<SettingsController>(geom::Rect{0, 0, 332, 318}, editor, state(), center);
        editorView->addSubview(bar->view());
        // Every test starts from the collapsed bar, without an animation to wait for.
        bar->hideSettingsAnimated(false);
    }
    void TearDown() override {
        // The bar was built on the fixture's state and notification center, so it goes before the
        // base class tears down.
        bar.reset();
        ItemsTest::TearDown();
    }
    static MainObject& state() { return MainObject::sharedMainObject(); }
    // Moves the driver's clock on by one second, enough for the slide to end and for the hidden
    // flag to be set.
    void settle() { driver.advance(1.0); }

    // A bare item of a kind, open or closed, with a label or none.
    std::shared_ptr<ZNShapeModelObject> item(std::uint32_t kind, bool closed = true, const char* label = nullptr) {
        // Kinds 11 and 9 get their own model classes and every other kind is a polygon. The kind
        // is stored separately below, so class and stored shape type have to be kept in step here.
        auto object = ZNShapeModelObject::makeObjectOfClass(kind == 11  ? "ZNShapeConnectionModel"
                                                            : kind == 9 ? "ZNShapeTextBoxModel"
                                                                        : "ZNShapePolygonModel");
        object->setStoredValue(base::Value(static_cast<std::int64_t>(kind)), ItemKey::shapeType);
        object->setStoredValue(base::Value(closed), ItemKey::closed);
        if (label) object->setStoredValue(base::Value(std::string(label)), ItemKey::innerText);
        return object;
    }
    // A drawn rectangle of the document, whose changes are undoable.
    std::shared_ptr<ZNShapeModelObject> rectangle() {
        return ZNShapePolygonModel::createWithObject(
            base::DictionarySource(shapeSource({200, 200}, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, true)));
    }
    std::vector<std::uint32_t> icons() const {
        std::vector<std::uint32_t> types;
        for (const auto& view : bar->settingsSelector().listSubviews()) {
            // The reference cast throws if a subview is not a ZNSelectorItem, so a stray view in
            // the selector fails the test instead of being skipped.
            types.push_back(static_cast<std::uint32_t>(dynamic_cast<ZNSelectorItem&>(*view).menuType()));
        }
        return types;
    }
    void select(std::vector<std::shared_ptr<ZNShapeModelObject>> items) {
        // The editor's list changes before the notice goes out, so an observer that asks the
        // delegate while handling it already gets the new items.
        editor.items = std::move(items);
        base::Array objects;
        for (const auto& i : editor.items) objects.emplace_back(i);
        center.post(ZNSelectionChangedNotification, base::Value(std::move(objects)));
    }

    ui::HeadlessDriver driver;
    std::shared_ptr<ui::View> editorView = ui::View::create({0, 0, 768, 1024});
    Editor editor;
    std::unique_ptr<SettingsController> bar;
};

}  // namespace

TEST_F(SettingsBarTest, TheSelectionDecidesTheMenusAndTheOpenOne) {
    using M = std::vector<std::uint32_t>;
    // The full menu in display order, not numeric order. The selected field of a case is an index
    // into such a list, not a menu type: for the text box, index 2 of {2, 1, 3, 5} is type 3.
    const M all{2, 1, 4, 3, 5};
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<ZNShapeModelObject>> items;
        M options;
        int selected;
        // Groups selections that count as alike. A reload keeps the open menu between two
        // selections of the same style, such as two labelled rectangles, both 2.
        std::uint32_t style;
    };
    const std::vector<Case> cases{
        {"nothing in pencil mode", {}, all, 0, 6},
        {"two connections", {item(11), item(11)}, M{2, 4, 5}, 1, 4},
        {"a connection and an open line", {item(11), item(6, false)}, M{2, 4, 5}, 0, 3},
        {"a text box", {item(9)}, M{2, 1, 3, 5}, 2, 2},
        {"a labelled rectangle", {item(4, true, "A")}, M{2, 1, 3, 5}, 1, 2},
        {"a plain rectangle", {item(4)}, M{2, 1, 5}, 1, 1},
        {"a labelled line", {item(6, false, "A")}, M{2, 3, 5}, 1, 2},
        {"a rectangle and a connection", {item(4), item(11)}, all, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->hideSettingsAnimated(false);
        // Set without a notice: getSettingsConfiguration() is called directly and has to ask the
        // delegate for the items itself.
        editor.items = c.items;
        const auto configuration = bar->getSettingsConfiguration();
        EXPECT_EQ(configuration.options, c.options);
        EXPECT_EQ(configuration.selected, c.selected);
        EXPECT_EQ(configuration.style, c.style);
    }
    state().setMode(EditorModeSelect);
    editor.items.clear();
    // With nothing selected, select mode opens index 4, where pencil mode opened index 0.
    EXPECT_EQ(bar->getSettingsConfiguration().selected, 4);
}

TEST_F(SettingsBarTest, ReloadKeepsTheLeadingIconsAndTheOpenMenuOfTheSameStyle) {
    select({item(4)});
    EXPECT_EQ(icons(), (std::vector<std::uint32_t>{2, 1, 5}));
    auto stroke = bar->settingsSelector().getViewAtIndex(0);
    auto fill = bar->settingsSelector().getViewAtIndex(1);
    select({item(4, true, "A")});
    EXPECT_EQ(icons(), (std::vector<std::uint32_t>{2, 1, 3, 5}));
    // Going from {2, 1, 5} to {2, 1, 3, 5} leaves the first two types in place, so the very same
    // item objects must still be there. Only what follows the common start may be replaced.
    EXPECT_EQ(bar->settingsSelector().getViewAtIndex(0), stroke);
    EXPECT_EQ(bar->settingsSelector().getViewAtIndex(1), fill);
    EXPECT_EQ(dynamic_cast<ZNSelectorItem&>(*fill).imageName(), "menuFill.png");

    // Shown with Fill open: another labelled rectangle keeps Fill, a plain one opens Stroke.
    bar->show();
    settle();
    // Index 1 of {2, 1, 3, 5} is the Fill icon.
    bar->menuItemSelected(1, false);
    select({item(4, true, "B")});
    EXPECT_EQ(bar->activeMenu(), SettingsMenuFill);
    select({item(4)});
    EXPECT_EQ(bar->activeMenu(), SettingsMenuStroke);

    // Entering the pencil-select mode does not reload.
    const auto before = icons();
    // The items change without a notice. A reload on the mode change would pick up the connection
    // and show {2, 4, 5}, so unchanged icons prove that none happened.
    editor.items = {item(11)};
    state().setMode(EditorModePencilSelect);
    EXPECT_EQ(icons(), before);
}

TEST_F(SettingsBarTest, PanelsAreMadeAtTheFirstShowInTheirLevelContainers) {
    select({item(4)});
    // The selection alone updates the icons but makes no panels, containers or colour slider.
    EXPECT_FALSE(bar->built());
    EXPECT_TRUE(bar->menuLevels().empty());
    EXPECT_EQ(bar->colorSlider(), nullptr);

    select({});  // the canvas menu would open in other modes; in pencil mode Stroke opens
    bar->show();
    settle();
    EXPECT_TRUE(bar->built());
    EXPECT_EQ(bar->activeMenu(), SettingsMenuStroke);
    // The stroke menu in the resource: one panel of 2 levels and one of 2 levels.
    ASSERT_GE(bar->menuLevels().size(), 2u);
    // A one-level container is 46 high and a two-level one 102, so the extra level adds 56.
    // Containers stand 10 apart: 68 + 102 + 10 = 180 for the second.
    EXPECT_EQ(bar->menuLevels()[0]->frame(), geom::Rect(8, 68, 316, 102));
    EXPECT_EQ(bar->menuLevels()[1]->frame(), geom::Rect(8, 180, 316, 102));
    ASSERT_NE(bar->activeMenuLevel1(), nullptr);
    EXPECT_EQ(bar->activeMenuLevel1()->superview(), bar->menuLevels()[0].get());

    // A one-plus-two-level menu, and a third container left from another menu.
    ZNSelectorItem item(nullptr);
    item.setSubmenuTypeForSubmenu(3, 1);
    item.setLevesUsedForSubmenu(1, 1);
    item.setSubmenuTypeForSubmenu(4, 2);
    item.setLevesUsedForSubmenu(2, 2);
    // Makes the third container, so that menuLevels()[2] exists and the load below has something
    // left over to deal with.
    bar->getMenuLevelForIndex(3);
    bar->loadContentsOfItem(item);
    // The first submenu uses one level, so the second starts at 68 + 46 + 10 = 124, and the next
    // free place is 124 + 102 + 10 = 236.
    EXPECT_EQ(bar->menuLevels()[0]->frame(), geom::Rect(8, 68, 316, 46));
    EXPECT_EQ(bar->menuLevels()[1]->frame(), geom::Rect(8, 124, 316, 102));
    // A container the menu does not need stays in the list and is collapsed to zero height at the
    // next free place.
    EXPECT_EQ(bar->menuLevels()[2]->frame(), geom::Rect(8, 236, 316, 0));
}

TEST_F(SettingsBarTest, ShowAndHideMoveToTheOrientationsFramesAndAnnounceThem) {
    std::vector<base::Dictionary> posted;
    auto watch = center.addObserver(SettingsFrameChangeNotification,
                                    [&](const base::Notification& note) { posted.push_back(note.userInfo); });
    EXPECT_TRUE(bar->hidden());
    // Centred across the view: (768 - 332) / 2 = 218. The collapsed frame is 22 points taller than
    // the shown one and runs past the bottom of the 1024-point view.
    EXPECT_EQ(bar->view()->frame(), geom::Rect(218, 919, 332, 340));
    bar->show();
    EXPECT_FALSE(bar->hidden());
    settle();
    EXPECT_EQ(bar->view()->frame(), geom::Rect(218, 686, 332, 318));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(rectFromValue(posted[0]["frame"]), geom::Rect(218, 686, 332, 318));
    bar->show();  // already shown: no notice
    EXPECT_EQ(posted.size(), 1u);

    bar->hide();
    EXPECT_FALSE(bar->hidden());  // set when the slide ends
    // The notice goes out when the slide starts and already carries the final frame, while
    // hidden() still reports the old state.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(rectFromValue(posted[1]["frame"]), geom::Rect(218, 919, 332, 340));
    settle();
    EXPECT_TRUE(bar->hidden());

    bar->updateOrientation(ui::InterfaceOrientation::LandscapeLeft, false);
    // The same centring on the 1024-point width: (1024 - 332) / 2 = 346.
    EXPECT_EQ(bar->view()->frame(), geom::Rect(346, 661, 332, 340));
    bar->view()->setFrame({346, 660.5f, 332, 340});
    bar->updateOrientation(ui::InterfaceOrientation::LandscapeLeft, false);
    bar->view()->setFrame({10, 918.5f, 332, 340});
    bar->hideSettingsAnimated(false);  // collapsed: only the alpha
    // Show and hide gave two notices and the two orientation updates the others; hiding the
    // collapsed bar adds none.
    EXPECT_EQ(posted.size(), 4u);
}

TEST_F(SettingsBarTest, TheFrameInTheNoticeIsRoundedOutward) {
    // The origin is rounded down and the far edge up. The bottom edge 918.5 + 340 = 1258.5 becomes
    // 1259, so the height grows to 1259 - 918 = 341.
    EXPECT_EQ(geom::Rect(218, 918.5f, 332, 340).integral(), geom::Rect(218, 918, 332, 341));
}

TEST_F(SettingsBarTest, ChangesGoToTheDefaultsOrToTheSelectionAndCanvasChangesToTheState) {
    ZNShapeSelection selection(state(), center);
    editor.selection = &selection;
    bar->show();
    settle();
    auto* canvas = dynamic_cast<ZNMenuCanvas*>(bar->getViewForZNSubmenuType(7, 2).get());
    ASSERT_NE(canvas, nullptr);

    auto first = rectangle(), second = rectangle();
    first->setStrokeColor(gfx::Color::rgb(1, 0, 0));
    second->setStrokeColor(gfx::Color::rgb(0, 0, 1));
    // The receiver is chosen at the time of the call, so it is fetched again below once items are
    // selected.
    auto& target = bar->receiverForMenu(*bar->getViewForZNSubmenuType(3, 2));
    EXPECT_FALSE(target.isSelection());
    target.setLineWidth(7);
    EXPECT_EQ(state().lineWidth(), 7);

    selection.addToSelection(ZNShapeSelection::Items{first, second});
    auto& items = bar->receiverForMenu(*bar->getViewForZNSubmenuType(3, 2));
    EXPECT_TRUE(items.isSelection());
    items.setLineWidth(3);
    EXPECT_EQ(first->lineWidth(), 3);
    EXPECT_EQ(state().lineWidth(), 7);
    // The canvas panel always changes the state, also with items selected.
    EXPECT_FALSE(bar->receiverForMenu(*canvas).isSelection());

    // A stroke opacity drag changes each item's own alpha, and is one undo step.
    auto* picker = dynamic_cast<ZNMenuColorPicker*>(bar->getViewForZNSubmenuType(9, 2).get());
    ASSERT_NE(picker, nullptr);
    inEvent([&] {
        // The first number of a change tells which property it concerns: in these tests 1 goes
        // with the fill, 2 with the stroke and 3 with the text. The second is the opacity.
        bar->handleAlphaValueChangeBegan(*picker, {2, 0.5f, {}});
        bar->handleAlphaValueChanged(*picker, {2, 0.5f, {}});
        bar->handleAlphaValueChanged(*picker, {2, 0.25f, {}});
        bar->handleAlphaValueChangeEnded(*picker, {2, 0.25f, {}});
    });
    // The last value of the drag, 0.25, stays, and each item keeps its own red or blue.
    EXPECT_EQ(first->strokeColor(), gfx::Color::rgb(1, 0, 0, 0.25f));
    EXPECT_EQ(second->strokeColor(), gfx::Color::rgb(0, 0, 1, 0.25f));
    undo().undo();
    EXPECT_EQ(first->strokeColor(), gfx::Color::rgb(1, 0, 0));
    EXPECT_EQ(second->strokeColor(), gfx::Color::rgb(0, 0, 1));
    // One undo took back the whole drag; a step for each change would leave something to undo.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(SettingsBarTest, CanvasHandlersSizeTheCanvasAndAnnounceTheOrientation) {
    bar->show();
    settle();
    auto canvas = std::dynamic_pointer_cast<ZNMenuCanvas>(bar->getViewForZNSubmenuType(7, 2));
    ASSERT_NE(canvas, nullptr);
    std::vector<std::string> messages;
    auto watch = center.addObserver(CanvasOrientationChangeNotification, [&](const base::Notification& note) {
        messages.push_back(note.userInfo.at("Message").stringValue());
    });
    struct SizeCase {
        geom::Size size;
        bool autoSize;
    };
    for (const SizeCase& c : {SizeCase{{1024, 1024}, true}, SizeCase{{1024, 768}, false}}) {
        // The handlers read the size from the panel, so it must be set before each call. The
        // square size turns automatic sizing on, and 1024 x 768 turns it off.
        canvas->setCanvasSize(c.size);
        bar->handleCanvasSizeChange(*canvas);
        EXPECT_EQ(state().canvasSize(), c.size);
        EXPECT_EQ(state().canvasAutoSizeOn(), c.autoSize);
    }
    canvas->setCanvasSize({768, 1024});
    bar->handleCanvasOrientationChange(*canvas);
    EXPECT_FALSE(state().canvasAutoSizeOn());
    canvas->setCanvasSize({1024, 768});
    bar->handleCanvasOrientationChange(*canvas);
    // The wording follows the panel's size: taller than wide is Portrait, wider than tall is
    // Landscape.
    EXPECT_EQ(messages, (std::vector<std::string>{"Portrait", "Landscape"}));
    // Two size changes and two orientation changes each ask once for mode 1 with rendering, hence
    // four times 11.
    EXPECT_EQ(editor.contentModes, (std::vector<int>{11, 11, 11, 11}));
    bar->handleCanvasGridChange(*canvas);
    EXPECT_EQ(editor.switchUpdates, 1);
}

TEST_F(SettingsBarTest, ColourRulesKeepOpacitiesApartAndNoShadowRemovesTheShadow) {
    ZNShapeSelection selection(state(), center);
    editor.selection = &selection;
    bar->show();
    settle();
    auto& fill = *bar->getViewForZNSubmenuType(2, 4);
    auto& text = *bar->getViewForZNSubmenuType(10, 2);
    auto rectangle = this->rectangle();
    rectangle->setInnerText("A");
    rectangle->setFillAlpha(0.4f);
    selection.addToSelection(rectangle);

    auto colour = [](float alpha) { return ColorObject::value(gfx::Color::rgb(0, 1, 0, alpha)); };
    // An opaque colour leaves the fill's opacity at 0.4, and the 0.0 in the change is ignored. A
    // colour with its own opacity, 0.5 below, replaces it.
    bar->handleColorValueChanged(fill, {1, 0.0f, colour(1.0f)});
    EXPECT_FLOAT_EQ(rectangle->fillAlpha(), 0.4f);
    bar->handleColorValueChanged(fill, {1, 0.0f, colour(0.5f)});
    EXPECT_FLOAT_EQ(rectangle->fillAlpha(), 0.5f);
    // Text differs from fill: with an opaque colour the opacity comes from the change itself, here
    // 0.3. A translucent colour still brings its own.
    bar->handleColorValueChanged(text, {3, 0.3f, colour(1.0f)});
    EXPECT_FLOAT_EQ(rectangle->textColor().alpha(), 0.3f);
    bar->handleColorValueChanged(text, {3, 0.3f, colour(0.5f)});
    EXPECT_FLOAT_EQ(rectangle->textColor().alpha(), 0.5f);

    // The fill is made fully transparent first, to show that a gradient applied to it still ends
    // up with opacity 1.
    rectangle->setFillAlpha(0.0f);
    bar->handleGradientValueChanged(fill, {1, 0.0f, base::Value(std::make_shared<ZNGradient>())});
    ASSERT_TRUE(rectangle->style() && rectangle->style()->fillGradient());
    EXPECT_FLOAT_EQ(rectangle->style()->fillGradient()->alpha(), 1.0f);

    // A shadow, then the palette's "no shadow" (a nil value), for the selection and for the defaults.
    bar->handleShadowValueChanged(fill, {1, 0.0f, base::Value(std::make_shared<ZNShadow>())});
    ASSERT_NE(rectangle->style()->fillShadow(), nullptr);
    bar->handleShadowValueChanged(fill, {1, 0.0f, {}});
    EXPECT_EQ(rectangle->style()->fillShadow(), nullptr);
    // With the selection empty, the editor hands out the shared state, so the same two calls now
    // set and remove the default shadow.
    selection.clearSelection();
    bar->handleShadowValueChanged(fill, {1, 0.0f, base::Value(std::make_shared<ZNShadow>())});
    ASSERT_TRUE(state().style() && state().style()->fillShadow());
    bar->handleShadowValueChanged(fill, {1, 0.0f, {}});
    EXPECT_EQ(state().style()->fillShadow(), nullptr);
}

TEST_F(SettingsBarTest, TheShownBarDrawsItsSelectorAndTheOpenPanel) {
    select({item(4)});  // a plain rectangle opens Fill
    bar->show();
    settle();
    ASSERT_EQ(bar->activeMenu(), SettingsMenuFill);
    auto picture = driver.renderLayer(bar->view()->layer());
    ASSERT_TRUE(picture);
    fakes::dumpPicture(picture, "settings-bar-fill");
    // The panel's container is drawn, not left empty: the fill panel's area holds more than one colour.
    const geom::Rect panel = bar->menuLevels()[0]->frame().offsetBy(0, 22);
    std::set<std::uint32_t> colours;
    // Samples a grid of points 9 apart, starting 4 inside the panel's edges.
    for (float y = panel.minY() + 4; y < panel.maxY(); y += 9) {
        for (float x = panel.minX() + 4; x < panel.maxX(); x += 9) {
            // The picture has two pixels to a point, so point (12, 94) is read at pixel (24, 188).
            const gfx::PixelRGBA p = picture->pixel(static_cast<int>(x * 2), static_cast<int>(y * 2));
            // Packs red, green and blue into one number so that the set counts distinct colours;
            // alpha is left out.
            colours.insert(std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b);
        }
    }
    EXPECT_GT(colours.size(), 3u);
}
