/*
 * Runs the welcome card in a headless window: it slides in, its two boxes flip settings, and OK
 * slides it away and then tells the delegate to go on. The tips box writes to the shared main
 * object and the demo box to user defaults kept in a temporary folder. The main object outlives a
 * single test, so its tips flag is reset both before and after.
 */
#include <gtest/gtest.h>

#include "model/MainObject.h"
#include "organizer/ZNWelcomeView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/TemporaryFolder.h"

using namespace skemo;

namespace {

struct Delegate : editor::ZNWelcomeViewDelegate {
    int continued = 0;
    void continueToStage() override { ++continued; }
};

class ZNWelcomeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view already exists at this point, so when the first test finds the flag on, it was
        // switched on after the view was put into the window.
        state.setShowToolTips(false);
        welcome->setDelegate(&delegate);
        driver.window()->setRootViewController(welcome);
        driver.pump();
    }
    void TearDown() override { state.setShowToolTips(false); }

    ui::HeadlessDriver driver;
    TemporaryFolder folder;
    // Members are built in the order they are declared: the defaults need the folder's path, and
    // the view needs both the state and the defaults.
    base::UserDefaults defaults{folder / "defaults.plist"};
    MainObject& state = MainObject::sharedMainObject();
    std::shared_ptr<ZNWelcomeView> welcome = std::make_shared<ZNWelcomeView>(state, defaults);
    Delegate delegate;
};

}  // namespace

TEST_F(ZNWelcomeViewTest, TheCardSlidesDownWithBothBoxesTickedAndTheyFlipTheirSettings) {
    EXPECT_TRUE(state.showToolTips());
    EXPECT_TRUE(defaults.boolForKey(ZNWelcomeView::kShowDemo));
    EXPECT_TRUE(welcome->tipsBox().isSelected());
    EXPECT_EQ(welcome->mainView().frame().minY(), 0);  // the model is at rest at once; what shows slides
    auto slide = welcome->mainView().layer().animationForKey("position");
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->name(), "slide");
    driver.advance(1.0);

    driver.tapView(welcome->demoBox());
    EXPECT_FALSE(defaults.boolForKey(ZNWelcomeView::kShowDemo));
    driver.tapView(welcome->demoBox());
    EXPECT_TRUE(defaults.boolForKey(ZNWelcomeView::kShowDemo));
    driver.tapView(welcome->tipsBox());
    EXPECT_FALSE(state.showToolTips());
    EXPECT_FALSE(welcome->tipsBox().isSelected());
    driver.tapView(welcome->tipsBox());
    EXPECT_TRUE(state.showToolTips());
}

TEST_F(ZNWelcomeViewTest, OkSlidesTheCardAwayAndHandsOverAndRotationMovesItAtOnce) {
    driver.advance(1.0);
    driver.application().rotateTo(ui::InterfaceOrientation::LandscapeLeft, 0);
    driver.pump();
    // In landscape the card rests 150 points higher, with its upper part beyond the top edge;
    // portrait brings it back to 0.
    EXPECT_EQ(welcome->yPos(), -150);
    EXPECT_EQ(welcome->mainView().frame().minY(), -150);
    // The background picture is recognised by its size, which is compared with that of the
    // landscape image.
    EXPECT_EQ(welcome->background().image()->size(), gfx::Image::named("Default-Landscape.png")->size());
    driver.application().rotateTo(ui::InterfaceOrientation::Portrait, 0);
    driver.pump();
    EXPECT_EQ(welcome->mainView().frame().minY(), 0);

    driver.tapView(welcome->okButton());
    // The tap alone does not hand over. The delegate is called once, after the slide, so the card
    // is off the screen by then.
    EXPECT_EQ(delegate.continued, 0);
    driver.advance(1.0);
    EXPECT_EQ(delegate.continued, 1);
    EXPECT_LT(welcome->mainView().frame().maxY(), 0);
}
