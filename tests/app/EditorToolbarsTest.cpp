// The editor controller with the services the program wires: its two real toolbars on screen over the stage, as
// a picture and under the finger.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ServiceWiring.h"
#include "controls/ToolbarBottom.h"
#include "controls/ToolbarTop.h"
#include "controls/base/ToolbarButtonType.h"
#include "editor/VistalVC.h"
#include "editor/services/SettingsController.h"
#include "model/MainObject.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/controls/PanelPictures.h"
#include "tests/support/DocumentsFolder.h"

using namespace skemo;
using skemo::fakes::hasColor;

namespace {

// The editor as the program shows it: the root of a navigation controller in a window at twice the point size,
// with a new document open.
class EditorToolbarsTest : public DocumentsFolder {
protected:
    EditorToolbarsTest() : driver(ui::HeadlessDriver::Options{{768, 1024}, 2.0f, true}) {}

    void SetUp() override {
        DocumentsFolder::SetUp();
        // The stand-ins of the screens that are not built yet say so in the log; that is not this test's business.
        base::setLogSink([](std::string_view) {});
        MainObject& state = MainObject::sharedMainObject();
        state.resetToDefaults();
        state.setDisplayScale(2.0f);
        editor =
            std::make_shared<VistalVC>(state, wiring.services(), base::NotificationCenter::defaultCenter(), defaults);
        navigation = ui::NavigationController::create(editor);
        navigation->setNavigationBarHidden(true);
        driver.window()->setRootViewController(navigation);
        driver.pump();
        navigation->popToRootViewControllerAnimated(false);
        editor->newDocument();
        driver.advance(1.0);
        top = std::dynamic_pointer_cast<ToolbarTop>(editor->toolbarTop()->view());
        bottom = std::dynamic_pointer_cast<ToolbarBottom>(editor->toolbarBottom()->view());
        ASSERT_TRUE(top && bottom);
    }
    void TearDown() override {
        editor->setDocument(nullptr);
        driver.window()->setRootViewController(nullptr);
        navigation.reset();
        editor.reset();
        SMDocument::setCurrentDocument(nullptr);
        MainObject::sharedMainObject().resetToDefaults();
        MainObject::sharedMainObject().setDisplayScale(1.0f);
        base::setLogSink({});
        DocumentsFolder::TearDown();
    }

    // A button's rectangle in window points.
    geom::Rect onScreen(const ui::View& view) const { return view.convertRectToView(view.bounds(), nullptr); }

    ui::HeadlessDriver driver;
    ServiceWiring wiring;
    base::UserDefaults defaults;
    std::shared_ptr<VistalVC> editor;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ToolbarTop> top;
    std::shared_ptr<ToolbarBottom> bottom;
};

}  // namespace

TEST_F(EditorToolbarsTest, BothToolbarsAreDrawnOverTheStage) {
    MainObject::sharedMainObject().setMode(EditorModePan);
    driver.advance(3.0);
    auto picture = driver.renderWindow();
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->size(), (geom::Size{768, 1024}));
    fakes::dumpPicture(picture, "editor-toolbars");

    // The bars sit at the top and the bottom of the editor's view.
    EXPECT_EQ(onScreen(*top).minY(), 0.0f);
    EXPECT_EQ(onScreen(*bottom).maxY(), 1024.0f);
    // Button faces in the bars' light colour (low on the face, out of the glyph's way and under the top bar's
    // gloss), the pan button and the switches that are on in the accent of their selected look, the white canvas
    // between the bars, and the top bar's paper beside the title.
    const auto face = [&](const ui::View& button) { return onScreen(button).origin + geom::Point{8, 38}; };
    EXPECT_TRUE(hasColor(*picture, face(*top->buttonForType(ToolbarButtonTypeOrganizer)), 0xF7F1E6));
    EXPECT_TRUE(hasColor(*picture, face(*top->buttonForType(ToolbarButtonTypeShare)), 0xF7F1E6));
    EXPECT_TRUE(hasColor(*picture, face(*top->buttonForType(ToolbarButtonTypePan)), 0xD9692B));
    EXPECT_TRUE(hasColor(*picture, face(*top->buttonForType(ToolbarButtonTypeZoomOut)), 0xF7F1E6));
    EXPECT_TRUE(hasColor(*picture, face(*bottom->buttonForType(ToolbarButtonTypePencil)), 0xF7F1E6));
    EXPECT_TRUE(hasColor(*picture, face(*bottom->quickButtons()[0]), 0xD9692B));  // snapping is on
    EXPECT_TRUE(hasColor(*picture, face(*bottom->quickButtons()[1]), 0xF7F1E6));  // the grid is off
    EXPECT_TRUE(hasColor(*picture, {384, 300}, 0xFFFFFF));
    EXPECT_TRUE(hasColor(*picture, {384, 800}, 0xFFFFFF));
    EXPECT_TRUE(hasColor(*picture, {200, 50}, 0xEDE3D0));
}

TEST_F(EditorToolbarsTest, TheBarsTakeTheirButtonsAndLeaveTheRestToTheStage) {
    // A tap on the select button goes through the editor and back: the editor controller does not dispatch the
    // bars' commands yet, so the button stays as the bar selected it.
    ZNCustomButton& select = *bottom->buttonForType(ToolbarButtonTypeSelect);
    driver.tapView(select);
    EXPECT_TRUE(select.isSelected());
    // Off the buttons the stage is hit; the middle of the bottom edge belongs to the collapsed settings bar.
    for (const geom::Point p : {geom::Point{200, 50}, geom::Point{180, 970}}) {
        ui::View* hit = driver.window()->hitTest(p, nullptr);
        ASSERT_TRUE(hit);
        EXPECT_TRUE(hit == editor->stage() || hit->isDescendantOfView(editor->stage())) << p.x << ", " << p.y;
    }
    ui::View* bar = driver.window()->hitTest({384, 970}, nullptr);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isDescendantOfView(editor->settingsController()->view().get()));
    EXPECT_EQ(driver.window()->hitTest(onScreen(*top->buttonForType(ToolbarButtonTypePan)).origin + geom::Point{25, 23},
                                       nullptr),
              top->buttonForType(ToolbarButtonTypePan));
}

TEST_F(EditorToolbarsTest, TheExternalDisplayButtonNeverLeavesTheEditorDeaf) {
    driver.application().launch();
    auto display = driver.connectScreen({1280, 720});
    ZNCustomButton& button = *top->buttonForType(ToolbarButtonTypeExternalScreen);
    ASSERT_FALSE(button.isHidden());
    // The editor has no picture to make for the display: the block ends as soon as it has had the tap.
    for (int round = 0; round < 3; ++round) {
        driver.tapView(button);
        EXPECT_FALSE(driver.application().isIgnoringInteractionEvents()) << round;
        EXPECT_TRUE(button.isEnabled()) << round;
        EXPECT_FALSE(top->waitingForExternalScreen()) << round;
    }
    driver.disconnectScreen(*display);
    EXPECT_TRUE(button.isHidden());
}
