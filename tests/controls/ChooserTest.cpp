/*
 * Drives three choosing controls with a simulated window, touches and clock: a strip that scrolls
 * its items under a centre line, a stepper and a row of segments. Coloured placeholder pictures
 * fix the item sizes and let the tests check drawn pixels. The tests tell values set from code
 * apart from those set by touch, and count the events sent to a target. Animations and repeats
 * move on only when the driver advances its clock, so a position is read after enough time has
 * been given to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/ZNCenteringScrollView.h"
#include "controls/ZNSegmentedControl.h"
#include "controls/ZNSizerControl.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ZNCustomButton.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/support/PlaceholderPictures.h"

using namespace skemo;

namespace {

class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The widths matter: the items are 60, 60, 60 and 40 wide, so without gaps their centres
        // lie at 30, 90, 150 and 200 in the row. The distinct colours tell them apart in a
        // rendered picture.
        pictures.add("a.png", 60, 40, gfx::Color::rgb(1, 0, 0));
        pictures.add("b.png", 60, 40, gfx::Color::rgb(0, 1, 0));
        pictures.add("c.png", 60, 40, gfx::Color::rgb(0, 0, 1));
        pictures.add("d.png", 40, 40, gfx::Color::rgb(1, 1, 0));
        chooser = ZNCenteringScrollView::create({20, 100, 316, 50});
        // Records the selected index at the moment of each event, so the list shows both how many
        // were sent and what was chosen.
        chooser->addTargetWithActionForControlEvents(
            this, [this](ui::View&) { sent.push_back(chooser->selectedOption()); }, SettingsEventValueChanged);
        driver.window()->addSubview(chooser);
    }
    // Where the strip's centre line falls on the item row, in the container's coordinates.
    float centreInRow() const {
        // Half the strip's width, 158, turns the scroll offset into the content position under the
        // centre line, and taking off the left margin makes that relative to the first item. With
        // the first item chosen the offset is 0 and the result is 158 - 128 = 30.
        return chooser->scrollController().contentOffset().x + 158.0f - chooser->margins().left;
    }

    PlaceholderPictures pictures;
    ui::HeadlessDriver driver;
    std::shared_ptr<ZNCenteringScrollView> chooser;
    std::vector<int> sent;
};

TEST_F(ChooserTest, MarginsLetTheEndItemsReachTheCentreAndSelectingSendsNothing) {
    chooser->addItems(std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"});
    // Each margin is half the strip less half the end item: 158 - 30 = 128 on the left and 158 -
    // 20 = 138 on the right.
    EXPECT_FLOAT_EQ(chooser->margins().left, 128);
    EXPECT_FLOAT_EQ(chooser->margins().right, 138);
    chooser->setSelectedOption(2);
    EXPECT_FLOAT_EQ(centreInRow(), 150);  // the middle of the third item
    chooser->setSelectedOption(3);
    EXPECT_FLOAT_EQ(centreInRow(), 200);
    EXPECT_TRUE(sent.empty());

    // A stored index past the items keeps the index and moves nothing.
    chooser->setSelectedOption(9);
    EXPECT_EQ(chooser->selectedOption(), 9);
    EXPECT_FLOAT_EQ(centreInRow(), 200);
    // Indexes on either side of the valid range 0 to 3 give no view.
    EXPECT_FALSE(chooser->getViewAtIndex(4));
    EXPECT_FALSE(chooser->getViewAtIndex(-1));

    // An empty list changes nothing.
    chooser->addItems(std::vector<std::string>{});
    EXPECT_EQ(chooser->listSubviews().size(), 4u);
}

TEST_F(ChooserTest, ThePictureShowsTheChosenItemUnderTheCentre) {
    chooser->addItems(std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"});
    chooser->setSelectedOption(2);
    driver.pump();
    auto picture = driver.renderLayer(chooser->layer());
    ASSERT_TRUE(picture);
    const auto centre = picture->pixel(158, 25);
    EXPECT_GT(centre.b, 200);  // the blue third item
    EXPECT_LT(centre.r, 50);
    // Neighbouring centres are 60 apart, so this is the middle of the second item.
    const auto left = picture->pixel(158 - 60, 25);
    EXPECT_GT(left.g, 200);                 // the green one before it
    // With 150 under the centre line at x = 158, the point x = 5 is at -3 in the row, just before
    // the first item.
    EXPECT_EQ(picture->pixel(5, 25).a, 0);  // past the first item's margin: nothing
}

TEST_F(ChooserTest, ATapChoosesTheItemAndSendsTheEventAlsoWhenChosenAlready) {
    chooser->addItems(std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"});
    chooser->setSelectedOption(0);
    // Lets the window settle before the tap, which aims at where the item is on screen.
    driver.pump();
    driver.tapView(*chooser->getViewAtIndex(1));
    // A second is enough for the strip to finish sliding, so that the position can be compared
    // exactly.
    driver.advance(1.0);
    EXPECT_EQ(sent, (std::vector<int>{1}));
    EXPECT_FLOAT_EQ(centreInRow(), 90);
    // The second tap changes nothing in the choice but must still send, so a target can react to a
    // repeated pick.
    driver.tapView(*chooser->getViewAtIndex(1));
    driver.advance(1.0);
    EXPECT_EQ(sent, (std::vector<int>{1, 1}));
}

TEST_F(ChooserTest, ComingToRestBetweenItemsSlidesTheOldChoiceBackAndStillSends) {
    // Set before the items are added, so that the gap of 5 is in their layout: the second item
    // then starts at 65 and has its centre at 95.
    chooser->setItemsOffset(5);
    chooser->addItems(std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"});
    chooser->setSelectedOption(1);
    ASSERT_FLOAT_EQ(centreInRow(), 95);
    // Items at 0, 65, 130 and 195, each hit area widened by 2: the centre line at 62.5 is in no item's area.
    auto& strip = chooser->scrollController();
    // Moves the centre line from 95 to 62.5. The first widened area ends at 62 and the next begins
    // at 63, so the line falls in the gap.
    strip.setContentOffset({strip.contentOffset().x - 32.5f, 0});
    // The end of scrolling is reported by hand, which keeps the resting place exact instead of
    // leaving it to a simulated slide.
    chooser->scrollViewDidEndDecelerating(strip);
    EXPECT_EQ(sent, (std::vector<int>{1}));
    driver.advance(1.0);
    EXPECT_FLOAT_EQ(centreInRow(), 95);

    // Resting within the widened area of the next item (from 128) chooses it.
    strip.setContentOffset({strip.contentOffset().x + 34, 0});
    // The line is now at 95 + 34 = 129. Passing false says that no slowing down follows the drag,
    // so the choice has to be made here.
    chooser->scrollViewDidEndDragging(strip, false);
    EXPECT_EQ(sent, (std::vector<int>{1, 2}));

    // A real drag that leaves the strip at rest ends in a choice that sits under the centre window.
    sent.clear();
    // The drag needs window coordinates, so the middle of the strip is converted first.
    const geom::Point middle = chooser->convertPointToView({158, 25}, nullptr);
    driver.drag({middle, {middle.x - 60, middle.y}, {middle.x - 100, middle.y}}, 1.5);
    driver.advance(3.0);
    ASSERT_FALSE(sent.empty());
    const auto chosen = chooser->getViewAtIndex(chooser->selectedOption());
    ASSERT_TRUE(chosen);
    // Which item wins depends on how far the strip glides, so the test checks only that the chosen
    // one ends up centred.
    EXPECT_NEAR(centreInRow(), chosen->frame().midX(), 0.5);
}

TEST(StepperTest, TapsStepWithinTheBoundsAndHoldingRepeatsEveryTenthOfASecond) {
    PlaceholderPictures pictures;
    pictures.addButton("minus", 40, 40);
    pictures.addButton("plus", 40, 40);
    pictures.add("sizerScreen_bg.png", 140, 40, gfx::Color::rgb(0.9f, 0.9f, 0.9f));
    ui::HeadlessDriver driver;
    auto stepper =
        std::make_shared<ZNSizerControl>(geom::Rect{10, 10, 150, 40}, std::array<std::string, 2>{"minus", "plus"});
    EXPECT_EQ(stepper->sizeLabel().text(), "0 points");
    // The plus button sits against the right end: 150 - 40 = 110.
    EXPECT_EQ(stepper->plusButton().frame().origin.x, 110);
    stepper->setMin(1);
    stepper->setMax(24);
    // The bounds come first, so that the value set here already lies within them.
    stepper->setValue(1);
    int events = 0;
    ui::View* lastObject = nullptr;
    stepper->addTargetWithActionForControlEvents(
        stepper.get(),
        [&](ui::View& object) {
            ++events;
            lastObject = &object;
        },
        SettingsEventTouchUp);
    driver.window()->addSubview(stepper);
    driver.pump();
    auto picture = driver.renderLayer(stepper->layer());
    ASSERT_TRUE(picture);
    EXPECT_GT(picture->pixel(20, 20).b, 200);   // the minus button
    EXPECT_GT(picture->pixel(130, 20).b, 200);  // the plus button
    const auto middle = picture->pixel(60, 5);  // the backdrop, above the label's text
    // The backdrop's 0.9 grey is about 230 of 255, well above this limit.
    EXPECT_GT(middle.r, 200);
    EXPECT_GT(middle.a, 250);

    driver.tapView(stepper->minusButton());  // at min: nothing, no event
    EXPECT_EQ(stepper->value(), 1);
    EXPECT_EQ(events, 0);
    driver.tapView(stepper->plusButton());
    EXPECT_EQ(stepper->value(), 2);
    EXPECT_EQ(events, 1);
    // The target receives the stepper itself and not the button that was touched.
    EXPECT_EQ(lastObject, stepper.get());

    // Held from 20: the touch steps once, the press at 0.2 s and every 0.1 s after moves three, clamped at 24.
    stepper->setValue(20);
    events = 0;
    const geom::Point plus = stepper->plusButton().convertPointToView({20, 20}, nullptr);
    driver.touch(1, ui::TouchPhase::Began, plus);
    EXPECT_EQ(stepper->value(), 21);
    // Goes just past 0.2 s so that the first repeat has certainly fired: 21 + 3 = 24.
    driver.advance(0.21);
    EXPECT_EQ(stepper->value(), 24);
    EXPECT_TRUE(stepper->plusButton().isSelected());
    // These two steps reach 0.31 s and 0.41 s, passing one repeat each. The value stays at the
    // bound, but the events are still sent, unlike a tap at the bound.
    driver.advance(0.1);
    driver.advance(0.1);
    EXPECT_EQ(stepper->value(), 24);
    EXPECT_EQ(events, 4);  // the touch, the first tick and two more at the bound
    driver.touch(1, ui::TouchPhase::Ended, plus);
    // Long enough for several more repeats, so an unchanged count shows that lifting the finger
    // stopped them.
    driver.advance(0.5);
    EXPECT_EQ(events, 4);
    EXPECT_FALSE(stepper->plusButton().isSelected());

    // Percentages show the value as a share of max.
    stepper->setMax(150);
    stepper->setUnitName("%");
    // With a max of 150, 75 is 50 %, and 5 is 3.33 %, shown without decimals.
    for (const auto& [value, label] : {std::pair{75, "50 %"}, std::pair{5, "3 %"}, std::pair{150, "100 %"}}) {
        stepper->setValue(value);
        EXPECT_EQ(stepper->sizeLabel().text(), label);
    }
}

TEST(SegmentedControlTest, ATapSelectsOneSegmentAndSendsItsButton) {
    PlaceholderPictures pictures;
    for (const char* name : {"left", "centre", "right"}) pictures.addButton(name, 30, 30);
    ui::HeadlessDriver driver;
    auto none = std::make_shared<ZNSegmentedControl>(geom::Rect{0, 0, 90, 30});
    none->addSegmentsWithImagesAndValues({"left"}, {base::Value(std::int64_t(0))});
    EXPECT_TRUE(none->buttons().empty());  // no segment count given

    auto row = std::make_shared<ZNSegmentedControl>(geom::Rect{10, 10, 90, 30});
    // The count has to be set before the segments are added, since the control above, which had
    // none, added no buttons.
    row->setSegments(3);
    row->addSegmentsWithImagesAndValues(
        {"left", "centre", "right"},
        {base::Value(std::int64_t(0)), base::Value(std::int64_t(1)), base::Value(std::int64_t(2))});
    ASSERT_EQ(row->buttons().size(), 3u);
    // Three segments share a width of 90, so each takes 30 and the third starts at 60 in the row's
    // own coordinates.
    EXPECT_EQ(row->buttons()[2]->frame().origin.x, 60);
    row->setType(27);
    EXPECT_EQ(row->buttons()[1]->type(), 27u);
    ui::View* tapped = nullptr;
    row->addTargetWithActionForControlEvents(
        row.get(), [&](ui::View& object) { tapped = &object; }, SettingsEventTouchUp);
    driver.window()->addSubview(row);
    driver.pump();
    driver.tapView(*row->buttons()[1]);
    // Here the target receives the tapped button, whose tag holds the value given for its segment.
    EXPECT_EQ(tapped, row->buttons()[1].get());
    EXPECT_EQ(tapped->tag(), 1);
    EXPECT_FALSE(row->buttons()[0]->isSelected());
    EXPECT_TRUE(row->buttons()[1]->isSelected());
    row->selectSegmentForValue(2);
    EXPECT_TRUE(row->buttons()[2]->isSelected());
    EXPECT_FALSE(row->buttons()[1]->isSelected());
    // A value that no segment has clears the selection instead of keeping the last one.
    row->selectSegmentForValue(9);
    for (const auto& button : row->buttons()) EXPECT_FALSE(button->isSelected());
}

}  // namespace
