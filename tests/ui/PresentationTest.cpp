/*
 * Checks what is shown on top of a window, namely alerts, action sheets, popovers and the edit
 * menu, and also the pasteboard's file. Each presentation test shows its object in a
 * HeadlessDriver's window, answers it through the driver as a user would or dismisses it by code,
 * and compares what a small local delegate or view recorded. Much of the interest lies in which
 * calls reach the delegate and which must not. The popover test also checks geometry, with numbers
 * that follow from its anchor and a screen of 768 by 1024 points.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using geom::Rect;
using ui::HeadlessDriver;

TEST(PresentationTest, AnAlertIsAnsweredByTheIndexOfThePressedButton) {
    HeadlessDriver driver;
    driver.window();
    struct Answer : ui::AlertViewDelegate {
        std::vector<std::pair<int, int>> clicked;  // tag, index
        // The tag is stored with the index because one delegate answers for both alerts of this
        // test.
        void alertViewDidDismissWithButtonIndex(ui::AlertView& a, int index) override {
            clicked.emplace_back(a.tag(), index);
        }
    } answer;
    auto alert = ui::AlertView::create("Delete", "Are you sure?", &answer, "No", {"Yes"});
    alert->setTag(1);
    // The cancel button takes index 0 and the others follow it, so "Yes" is number 1.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Yes");
    alert->show();
    alert.reset();  // the window keeps it while it is shown
    ASSERT_NE(driver.visibleAlert(), nullptr);
    EXPECT_EQ(driver.visibleAlert()->title(), "Delete");
    // The backdrop takes the touches meant for what lies below.
    driver.tap({5, 5});
    // The tap at 5, 5 must neither dismiss the alert nor count as an answer; the single entry in
    // clicked below confirms the second part.
    EXPECT_NE(driver.visibleAlert(), nullptr);
    EXPECT_TRUE(driver.pressAlertButton(1));
    EXPECT_EQ(driver.visibleAlert(), nullptr);
    EXPECT_EQ(answer.clicked, (std::vector<std::pair<int, int>>{{1, 1}}));

    // Three buttons stack; the cancel-less alert numbers its buttons from 0 as well.
    ui::AlertView::create("File Already Exists!", "", &answer, std::nullopt, {"Cancel", "Duplicate", "Overwrite"})
        ->show();
    driver.advance(1);
    driver.pressAlertButton(2);
    // This alert was given no tag and reports 0. Without a cancel button the list starts at 0, so
    // index 2 is "Overwrite".
    EXPECT_EQ(answer.clicked.back(), (std::pair<int, int>{0, 2}));
}

TEST(PresentationTest, ActionSheetsAnswerPressesAndCanBeDismissedWithoutAnswering) {
    HeadlessDriver driver;
    auto anchor = ui::View::create({600, 20, 44, 44});
    driver.window()->addSubview(anchor);
    struct Answer : ui::ActionSheetDelegate {
        // Kept apart because the two callbacks differ: a pressed button triggers both, a dismissal
        // by code just the second.
        std::vector<int> clicked, dismissed;
        void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override { clicked.push_back(i); }
        void actionSheetDidDismissWithButtonIndex(ui::ActionSheet&, int i) override { dismissed.push_back(i); }
    } answer;
    auto sheet =
        ui::ActionSheet::create(std::nullopt, &answer, std::nullopt, std::nullopt, {"New Document", "Clear Document"});
    // The rectangle is in the coordinates of the view passed with it, hence the anchor's bounds
    // and not its frame.
    sheet->showFromRect(anchor->bounds(), anchor.get(), true);
    ASSERT_EQ(driver.visibleActionSheet(), sheet.get());
    EXPECT_TRUE(driver.pressActionSheetButton(1));
    EXPECT_EQ(answer.clicked, (std::vector<int>{1}));
    EXPECT_FALSE(sheet->isVisible());

    // The same sheet is shown a second time, so a dismissed sheet has to stay usable.
    sheet->showFromRect(anchor->bounds(), anchor.get(), true);
    // Index -1 names no button. The delegate hears of the dismissal but not of a click: clicked
    // stays at one entry while dismissed, which already counted the press, grows to two.
    sheet->dismissWithClickedButtonIndex(-1, false);
    EXPECT_EQ(answer.clicked.size(), 1u);
    EXPECT_EQ(answer.dismissed.size(), 2u);
    EXPECT_EQ(driver.visibleActionSheet(), nullptr);
}

TEST(PresentationTest, PopoversHangByTheirArrowAndCloseOnATapOutside) {
    HeadlessDriver driver;
    auto anchor = ui::View::create({600, 20, 44, 44});
    driver.window()->addSubview(anchor);
    auto popover = ui::PopoverController::create(std::make_shared<ui::ViewController>());
    popover->setPopoverContentSize({320, 400});
    struct Watch : ui::PopoverControllerDelegate {
        int dismissed = 0;
        void popoverControllerDidDismissPopover(ui::PopoverController&) override { ++dismissed; }
    } watch;
    popover->setDelegate(&watch);

    // Only a downward arrow allowed, but there is no room above: the popover still goes where it fits best.
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), ui::PopoverArrowDirectionUp, true);
    EXPECT_EQ(popover->arrowDirection(), ui::PopoverArrowDirectionUp);
    // An upward arrow puts the panel below its anchor. The anchor ends at 20 + 44 = 64, and the
    // arrow's length comes between. Centred under the anchor's middle at 622, a panel 320 wide
    // would reach 622 + 160 = 782, past the screen's 768, so it has to move left to keep the
    // margin.
    const Rect frame = popover->panelFrame();
    EXPECT_EQ(frame.minY(), 64 + ui::PopoverController::kArrowLength);
    EXPECT_LE(frame.maxX(), 768 - ui::PopoverController::kScreenMargin);
    EXPECT_EQ(driver.visiblePopovers().size(), 1u);

    // The arrow stands between the anchor and the panel, under the anchor's middle, and the panel fades in.
    const Rect arrow = popover->arrowFrame();
    EXPECT_EQ(arrow.maxY(), frame.minY());
    EXPECT_EQ(arrow.minY(), 64);
    EXPECT_GE(arrow.minX(), frame.minX());
    EXPECT_LE(arrow.maxX(), frame.maxX());
    // The arrow stays at the anchor's middle, 600 + 22 = 622, even though the panel below it was
    // moved sideways.
    EXPECT_NEAR(arrow.midX(), 622, 0.01);
    // The fading view is found by position, as the last subview of the window's last subview.
    // Adding another view to the window after the popover would make this look at the wrong one.
    EXPECT_EQ(driver.animationsOf(driver.window()->subviews().back()->subviews().back()->layer()),
              std::vector<std::string>{"opacity"});

    driver.tap({frame.midX(), frame.midY()});  // inside: stays
    EXPECT_TRUE(popover->isPopoverVisible());
    driver.advance(1);
    // Far below the panel, which starts near the top and is 400 high, so this counts as outside
    // and is reported to the delegate once.
    driver.tap({50, 900});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(watch.dismissed, 1);

    // The content may ask for its own size, also while it is shown.
    auto content = std::make_shared<ui::ViewController>();
    // This size wins over the 320 by 400 set on the popover earlier.
    content->setContentSizeForViewInPopover({300, 200});
    popover->setContentViewController(content);
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), ui::PopoverArrowDirectionAny, false);
    EXPECT_EQ(popover->panelFrame().size, (geom::Size{300, 200}));
    // No new presentation and no advance() come between this and the check: the shown panel has to
    // take the new size at once.
    content->setContentSizeForViewInPopover({320, 385});
    EXPECT_EQ(popover->panelFrame().size, (geom::Size{320, 385}));
    popover->dismissPopoverAnimated(false);

    // Dismissing by code tells the delegate nothing.
    popover->presentPopoverFromRect(anchor->bounds(), anchor.get(), ui::PopoverArrowDirectionAny, false);
    popover->dismissPopoverAnimated(false);
    // Still the one dismissal from the tap outside, after two dismissals by code.
    EXPECT_EQ(watch.dismissed, 1);

    struct Case {
        unsigned permitted;
        Rect anchor;
        ui::PopoverArrowDirection expected;
    };
    // Each anchor leaves too little room on one side. Below the first there are 1024 - 940 = 84
    // points for a height of 400, so the panel goes above and the arrow points down. The second
    // has 20 points to its left, the third 768 - 740 = 28 to its right, so a panel 320 wide takes
    // the opposite side.
    const Case cases[] = {
        {ui::PopoverArrowDirectionAny, {300, 900, 40, 40}, ui::PopoverArrowDirectionDown},
        {ui::PopoverArrowDirectionLeft | ui::PopoverArrowDirectionRight,
         {20, 300, 40, 40},
         ui::PopoverArrowDirectionLeft},
        {ui::PopoverArrowDirectionLeft | ui::PopoverArrowDirectionRight,
         {700, 300, 40, 40},
         ui::PopoverArrowDirectionRight},
    };
    for (const Case& c : cases) {
        // place() reports the chosen direction through this reference; it holds no value before
        // the call.
        ui::PopoverArrowDirection arrow;
        ui::PopoverController::place({320, 400}, c.anchor, {0, 0, 768, 1024}, c.permitted, arrow);
        EXPECT_EQ(arrow, c.expected);
    }
}

// A view that can take the focus and knows two of the edit actions, the second only while it is armed.
class Editor : public ui::View {
public:
    using ui::View::View;
    // Changed by the test between two showings of the menu, to alter what canPerformAction()
    // answers.
    bool armed = false;
    std::vector<std::string> performed;
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view action, const base::Object*) const override {
        return action == "selectAllA:" || (armed && action == "deleteSelection");
    }
    // Accepts whatever it is given, so performed shows exactly which actions the menu sent.
    bool performAction(std::string_view action, base::Object*) override {
        performed.emplace_back(action);
        return true;
    }
};

TEST(PresentationTest, TheEditMenuOffersWhatTheFirstResponderCanDo) {
    HeadlessDriver driver;
    auto editor = std::make_shared<Editor>(Rect{0, 0, 768, 1024});
    driver.window()->addSubview(editor);
    ASSERT_TRUE(editor->becomeFirstResponder());
    auto& menu = driver.editMenu();
    menu.setMenuItems({{"Select All", "selectAllA:"}, {"To Front", "bringToFront:"}, {"Delete", "deleteSelection"}});
    menu.setTargetRect({395, 495, 10, 10}, editor.get());
    menu.setMenuVisible(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    // The editor knows nothing of "bringToFront:" and is not armed yet, so one of the three items
    // is left.
    EXPECT_EQ(menu.visibleItems(), (std::vector<ui::MenuItem>{{"Select All", "selectAllA:"}}));
    // The menu is hidden before the editor's answer changes; showing it again has to ask the first
    // responder anew.
    menu.setMenuVisible(false);
    editor->armed = true;
    menu.setMenuVisible(true);
    ASSERT_EQ(menu.visibleItems().size(), 2u);
    // The index counts the visible items. Here 1 is "Delete"; in the full list it would have been
    // "To Front".
    EXPECT_TRUE(driver.pressEditMenuItem(1));
    EXPECT_EQ(editor->performed, (std::vector<std::string>{"deleteSelection"}));
    EXPECT_FALSE(menu.isMenuVisible());
    editor->resignFirstResponder();
}

TEST(PasteboardTest, ItemsOutliveTheRunInTheirFileAndForeignFilesReadAsEmpty) {
    const TemporaryFolder folder;
    const auto file = std::filesystem::path(folder / "pasteboard.plist");
    {
        // The inner scope destroys this board before the next one opens the file, so what the
        // second board holds can have come from the file alone.
        ui::Pasteboard board(file);
        EXPECT_EQ(board.numberOfItems(), 0u);
        // Two items, each a map from type to bytes; the count of 2 below checks that they are not
        // merged into one.
        ASSERT_TRUE(board.setItems({{{"ZNShapeModelObject", {1, 2, 3}}}, {{"other", {4}}}}));
    }
    ui::Pasteboard again(file);
    ASSERT_EQ(again.numberOfItems(), 2u);
    EXPECT_EQ(again.dataForType("ZNShapeModelObject"), (base::Data{1, 2, 3}));
    {
        // The scope closes the stream and so flushes the text before the next board reads it.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << "not a property list";
    }
    // A file that does not parse gives an empty pasteboard, not an error.
    EXPECT_EQ(ui::Pasteboard(file).numberOfItems(), 0u);
}

}  // namespace
