/*
 * Runs the demo picture show and the review prompt under a headless driver, with time moved by
 * hand instead of waited for. The show is presented modally from a root controller, and its
 * picture index, fade and dismissal are read after each step of the driver's clock. The review
 * tests have a clock of their own, the `now` field, which the review object reads through a
 * callback, and they keep its state in a defaults file in a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/ZNDemoView.h"
#include "help/ZNRequestReview.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/PlaceholderPictures.h"
#include "tests/support/TemporaryFolder.h"

using namespace skemo;

namespace {

class DemoTest : public ::testing::Test {
protected:
    // The root controller is made on the first call only, so a second call shows the same `demo`
    // again from the same root. The closing pump runs what the presentation queued before a test
    // looks at the state.
    void present() {
        if (!root) {
            root = std::make_shared<ui::ViewController>();
            driver.window()->setRootViewController(root);
        }
        root->presentModalViewController(demo, false);
        driver.pump();
    }
    bool fading() const { return demo->tipsContainer().layer().animationForKey("transition") != nullptr; }

    PlaceholderPictures pictures;
    ui::HeadlessDriver driver;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ZNDemoView> demo = std::make_shared<ZNDemoView>();
};

}  // namespace

TEST_F(DemoTest, EachPictureStaysItsSecondsAndTheShowEndsAfterTheLast) {
    for (const char* name : {"tip0.png", "tip2.png", "tip3.png"}) pictures.add(name, 40, 30);  // tip1 is missing
    present();
    ASSERT_EQ(demo->imagePaths().size(), 3u);
    EXPECT_EQ(demo->index(), 0);
    EXPECT_FALSE(fading());  // the first picture comes without a fade
    // The steps add up to 3.1, 6.1 and 10.2 seconds: the first two land just past the changes at 3
    // and 6, and the last leaves over a second after 9 for the dismissal.
    driver.advance(2.9);
    EXPECT_EQ(demo->index(), 0);
    driver.advance(0.2);
    EXPECT_EQ(demo->index(), 1);  // tip2 takes position 1 and its 3 seconds
    EXPECT_TRUE(fading());
    driver.advance(3.0);
    EXPECT_EQ(demo->index(), 2);
    EXPECT_EQ(root->modalViewController(), demo.get());
    driver.advance(4.1);  // index 2 stays 3 seconds, then the show is over
    EXPECT_EQ(root->modalViewController(), nullptr);
    EXPECT_EQ(demo->delayForIndex(3), 4);
    EXPECT_EQ(demo->delayForIndex(12), 5);  // the thirteenth picture stays as long as the twelfth
}

TEST_F(DemoTest, ATouchEndsTheShowAndTheNextShowingStartsFromTheFirstPicture) {
    for (const char* name : {"tip0.png", "tip1.png"}) pictures.add(name, 40, 30);
    present();
    driver.tap({300, 300});
    driver.advance(0.5);
    EXPECT_EQ(root->modalViewController(), nullptr);
    driver.advance(10);  // nothing left scheduled acts on the dismissed show
    present();
    EXPECT_EQ(demo->index(), 0);
    EXPECT_FALSE(fading());
    ASSERT_TRUE(demo->currentImage());

    // With no pictures at all the show is an empty screen until a touch.
    PlaceholderPictures none;
    auto empty = std::make_shared<ZNDemoView>();
    // `demo` was presented again above, so it has to leave the root before another controller
    // takes its place.
    root->dismissModalViewControllerAnimated(false);
    root->presentModalViewController(empty, false);
    driver.advance(60);
    EXPECT_EQ(root->modalViewController(), empty.get());
    driver.tap({300, 300});
    driver.advance(0.5);
    EXPECT_EQ(root->modalViewController(), nullptr);
}

namespace {

class ReviewTest : public ::testing::Test {
protected:
    TemporaryFolder folder;
    base::UserDefaults defaults{folder / "defaults.plist"};
    double now = 1000.0;
    // The lambda reads `now` at each call, so a test moves time by changing the field. Members are
    // built in declaration order: `folder` and `defaults` must stay above `review`, which receives
    // the defaults in its constructor.
    ZNRequestReview review{defaults, [this] { return base::Date{now}; }};
    ui::HeadlessDriver driver;
};

}  // namespace

TEST_F(ReviewTest, TheEleventhCountedStartAfterTheFirstWaitPrompts) {
    // The number is the session count minus 10: nothing counted gives -10 here, and eleven starts
    // give 1 at the end.
    EXPECT_EQ(review.reviewStatus(), "NE/CNT -10");
    EXPECT_FALSE(review.ShouldAskForReviewAtLaunch());
    // The first call only sets the wait, 1000 + 20 = 1020. The call at 1010 falls inside it and
    // stores no count; from 1025 on each call counts.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(ZNRequestReview::kNextTimeToAsk), 1020.0);
    EXPECT_TRUE(defaults.objectForKey(ZNRequestReview::kSessionCount).isNil());
    EXPECT_EQ(review.reviewStatus(), "NY");
    now += 10;
    EXPECT_FALSE(review.ShouldAskForReviewAtLaunch());
    EXPECT_TRUE(defaults.objectForKey(ZNRequestReview::kSessionCount).isNil());
    now += 15;
    for (int start = 1; start <= 11; ++start) {
        EXPECT_EQ(review.ShouldAskForReviewAtLaunch(), start == 11) << start;
        EXPECT_EQ(defaults.integerForKey(ZNRequestReview::kSessionCount), start);
    }
    EXPECT_EQ(review.reviewStatus(), "NE/CNT 1");
}

TEST_F(ReviewTest, EveryAnswerResetsTheCountAndIsRemembered) {
    std::vector<std::string> opened;
    ui::Application::setWebAddressOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    driver.window();  // alerts show in the main window
    struct Case {
        int button;
        std::string status;
    };
    for (const Case& c : {Case{0, "NY"}, Case{1, "Y"}, Case{2, "DSA"}}) {
        // Starting from 7 makes the reset to 0 visible for each answer.
        defaults.setInteger(7, ZNRequestReview::kSessionCount);
        review.AskForReview();
        ASSERT_TRUE(driver.visibleAlert());
        EXPECT_EQ(driver.visibleAlert()->title(), "Enjoying Skemo?");
        driver.pressAlertButton(c.button);
        driver.advance(1.0);
        EXPECT_EQ(defaults.integerForKey(ZNRequestReview::kSessionCount), 0) << c.button;
        EXPECT_EQ(review.reviewStatus(), c.status) << c.button;
        EXPECT_FALSE(review.ShouldAskForReview()) << c.button;
    }
    // The answers share one set of defaults. After the last one the status is DSA although a
    // future time to ask and a reviewed version are both stored, so DSA outranks them.
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(ZNRequestReview::kNextTimeToAsk), now + 248400.0);
    EXPECT_EQ(defaults.stringForKey(ZNRequestReview::kReviewedForVersion), "2.1");
    EXPECT_EQ(opened.size(), 1u);
    ui::Application::setWebAddressOpener({});
}
