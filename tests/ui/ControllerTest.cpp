/*
 * Checks which callbacks controllers get, and in what order, as a navigation controller pushes,
 * pops and rotates, and how its bar buttons follow the top item. Recorder controllers append their
 * name and the callback to a log shared by the test, so the order across several controllers can
 * be compared. A HeadlessDriver supplies the window, the taps and the clock. Animated changes
 * finish when the driver's time is advanced, so results that depend on a finished slide are read
 * after an advance.
 */
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/headless/HeadlessDriver.h"

namespace {

using ui::HeadlessDriver;
using ui::InterfaceOrientation;

// A controller that writes down every callback it gets.
class Recorder : public ui::ViewController {
public:
    // The log is held by reference, so the vector has to stay alive for as long as callbacks can
    // come.
    Recorder(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("will appear"); }
    void viewDidAppear(bool) override { note("did appear"); }
    void viewDidDisappear(bool) override { note("did disappear"); }
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) override { return true; }
    void willRotateToInterfaceOrientation(InterfaceOrientation, double d) override {
        // std::to_string writes a double with six decimals, so a duration of 0.4 is logged as
        // "0.400000".
        note("will rotate " + std::to_string(d));
    }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override { note("will animate"); }
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override {
        note("did rotate from " + std::to_string(static_cast<int>(from)));
    }

private:
    void note(const std::string& what) { _log.push_back(_name + " " + what); }
    std::string _name;
    std::vector<std::string>& _log;
};

TEST(ControllerTest, NavigationRunsAppearanceCallbacksAroundPushAndPop) {
    HeadlessDriver driver;
    std::vector<std::string> log;
    auto root = std::make_shared<Recorder>("root", log);
    auto nav = ui::NavigationController::create(root);
    // With the bar hidden the root's view fills the whole navigation view; the rotation test keeps
    // the bar and loses its height.
    nav->setNavigationBarHidden(true);
    driver.window()->addSubview(nav->view());
    // The first controller has nothing to slide in from, so its did-callback is there without any
    // advance.
    EXPECT_EQ(log, (std::vector<std::string>{"root load", "root will appear", "root did appear"}));
    // A controller's view starts as large as the screen.
    EXPECT_EQ(nav->view()->frame(), driver.screen().bounds());
    EXPECT_EQ(root->view()->frame(), nav->view()->bounds());

    log.clear();
    auto next = std::make_shared<Recorder>("next", log);
    nav->pushViewController(next, true);
    EXPECT_EQ(nav->topViewController(), next.get());
    EXPECT_EQ(next->navigationController(), nav.get());
    // The did-callbacks wait for the slide.
    EXPECT_EQ(log, (std::vector<std::string>{"next load", "next will appear"}));
    // The extra 0.05 seconds carries the clock safely past the end of the slide.
    driver.advance(ui::NavigationController::kSlideDuration + 0.05);
    EXPECT_EQ(log.back(), "next did appear");
    // A finished slide must leave no animation behind on the layer.
    EXPECT_EQ(driver.animationsOf(next->view()->layer()).size(), 0u);

    log.clear();
    nav->pushViewController(std::make_shared<Recorder>("third", log), false);
    auto popped = nav->popToRootViewControllerAnimated(false);
    // The stack was root, next and third; the two above the root are handed back.
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(log.back(), "root did appear");
    EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
}

TEST(ControllerTest, TurningTheDeviceRunsTheRotationCallbacksOnTheShownController) {
    HeadlessDriver driver;
    std::vector<std::string> log;
    auto root = std::make_shared<Recorder>("root", log);
    auto nav = ui::NavigationController::create(root);
    driver.window()->addSubview(nav->view());
    // Drops the load and appearance entries so that the log holds the rotation alone.
    log.clear();
    driver.application().rotateTo(InterfaceOrientation::LandscapeLeft, 0.4);
    EXPECT_EQ(driver.screen().bounds().size, (geom::Size{1024, 768}));
    EXPECT_EQ(driver.window()->bounds().size, (geom::Size{1024, 768}));
    // The root gets the new screen size less the bar: full width, and 768 minus kBarHeight in
    // height.
    EXPECT_EQ(root->view()->frame().size, (geom::Size{1024, 768 - ui::NavigationController::kBarHeight}));
    // All three entries are present when rotateTo returns, with no advance of the driver's clock.
    EXPECT_EQ(log,
              (std::vector<std::string>{"root will rotate 0.400000", "root will animate", "root did rotate from 1"}));
}

}  // namespace

#include "platform/ui/Button.h"

namespace {

TEST(ControllerTest, TheBarShowsTheTopItemAndItsBackButtonPops) {
    HeadlessDriver driver;
    auto root = std::make_shared<ui::ViewController>();
    root->setTitle("Export");
    auto nav = ui::NavigationController::create(root);
    driver.window()->addSubview(nav->view());
    // With the root on top there is nothing to go back to, hence no button.
    EXPECT_EQ(nav->leftBarButton(), nullptr);

    auto page = std::make_shared<ui::ViewController>();
    int sent = 0;
    page->setNavigationItem(
        ui::NavigationItem("Mail", ui::BarButtonItem("Send", ui::BarButtonItemStyle::Done, [&] { ++sent; })));
    nav->pushViewController(page, false);
    ASSERT_NE(nav->rightBarButton(), nullptr);
    ASSERT_NE(nav->leftBarButton(), nullptr);
    // The label is the fixed word "Back", although the controller below has the title "Export".
    EXPECT_EQ(nav->leftBarButton()->currentTitle(), "Back");
    driver.tapView(*nav->rightBarButton());
    EXPECT_EQ(sent, 1);
    // Replacing the item replaces the button at once.
    page->setNavigationItem(ui::NavigationItem("Dropbox", ui::BarButtonItem("Upload")));
    // The item was replaced while its controller was already on top, with no new push to refresh
    // the bar.
    EXPECT_EQ(nav->rightBarButton()->currentTitle(), "Upload");
    driver.advance(1);
    driver.tapView(*nav->leftBarButton());
    driver.advance(1);
    EXPECT_EQ(nav->topViewController(), root.get());
    // The root has no bar button item of its own, so "Upload" must go when its page is popped.
    EXPECT_EQ(nav->rightBarButton(), nullptr);
}

}  // namespace
