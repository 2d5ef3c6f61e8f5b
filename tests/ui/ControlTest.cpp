/*
 * Sends touches and taps to controls, scroll views and tables, and checks the events, values and
 * geometry that result. ControlTest and the switch test call handleTouches on a window and keep
 * their own clock, while the button, slider, scroll and table tests go through a HeadlessDriver.
 * Handlers and delegates append names to vectors or raise counters, which the expectations then
 * compare. Steps within a test build on each other: values, offsets and selections carry over, so
 * moving one step changes the numbers expected after it. The label test needs no window and asks a
 * TextBox directly for its cut text and font size.
 */
#include <gtest/gtest.h>

#include "platform/ui/Control.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {

using geom::Point;
using ui::TouchPhase;

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = ui::Window::create({0, 0, 400, 400});
        window->makeKeyAndVisible();
        // The control covers x 100 to 200 and y 100 to 150 in the window; the touch points in the
        // tests are chosen against these edges.
        control = std::make_shared<ui::Control>(geom::Rect{100, 100, 100, 50});
        window->addSubview(control);
        // Passing the fixture as the target gives these handlers a key, which removeTarget uses
        // later to drop one event and leave the others. Touch-cancel has no handler here, so a
        // test that needs it adds its own.
        control->addTarget(
            this, [this](ui::Control&, const ui::Event*) { events.push_back("down"); }, ui::ControlEventTouchDown);
        control->addTarget(
            this, [this](ui::Control&, const ui::Event*) { events.push_back("drag in"); },
            ui::ControlEventTouchDragInside);
        control->addTarget(
            this, [this](ui::Control&, const ui::Event*) { events.push_back("drag out"); },
            ui::ControlEventTouchDragOutside);
        control->addTarget(
            this, [this](ui::Control&, const ui::Event*) { events.push_back("up in"); }, ui::ControlEventTouchUpInside);
        control->addTarget(
            this, [this](ui::Control&, const ui::Event*) { events.push_back("up out"); },
            ui::ControlEventTouchUpOutside);
    }
    void touch(TouchPhase phase, Point p) {
        // Reusing id 1 makes successive calls one finger's story, so a test has to send Began
        // first and Ended last.
        window->handleTouches({{1, phase, p}}, now);
        // Moving the clock after each report gives the next one a later time; a Began and Ended
        // pair lies 0.05 seconds apart, short enough to count as a tap.
        now += 0.05;
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Control> control;
    std::vector<std::string> events;
    double now = 1.0;
};

TEST_F(ControlTest, UpInsideAndUpOutsideDependOnWhereTheFingerLifts) {
    touch(TouchPhase::Began, {150, 120});
    EXPECT_TRUE(control->isHighlighted());
    // x = 210 is 10 points past the right edge at 200, and the drag and the lift still count as
    // inside.
    touch(TouchPhase::Moved, {210, 120});  // outside the bounds, but within the slop
    touch(TouchPhase::Ended, {210, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag in", "up in"}));
    EXPECT_FALSE(control->isHighlighted());

    events.clear();
    touch(TouchPhase::Began, {150, 120});
    // (300, 300) is 100 points right of the control and 150 below it, beyond the slop, so the
    // highlight goes while the finger is still down and the lift reports "up out".
    touch(TouchPhase::Moved, {300, 300});
    EXPECT_FALSE(control->isHighlighted());
    touch(TouchPhase::Ended, {300, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "drag out", "up out"}));
}

TEST_F(ControlTest, DisabledControlsAndRemovedTargetsGetNothing) {
    control->setEnabled(false);
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Ended, {150, 120});
    EXPECT_TRUE(events.empty());
    control->setEnabled(true);
    // Removal goes by target and event together: the touch-up handler registered under the same
    // target still fires below.
    control->removeTarget(this, ui::ControlEventTouchDown);
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Ended, {150, 120});
    EXPECT_EQ(events, (std::vector<std::string>{"up in"}));
}

TEST_F(ControlTest, ARecogniserThatTakesTheTouchCancelsTheControlsTracking) {
    bool cancelled = false;
    control->addTarget(
        this, [&](ui::Control&, const ui::Event*) { cancelled = true; }, ui::ControlEventTouchCancel);
    auto tapper = std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {});
    // The recogniser sits on the window, not on the control, so it competes for a touch that lands
    // on a subview.
    window->addGestureRecognizer(tapper);
    touch(TouchPhase::Began, {150, 120});
    touch(TouchPhase::Ended, {150, 120});
    // The tap recognised when the finger lifted, before the control heard of it.
    EXPECT_TRUE(cancelled);
    // "up in" is missing because the cancel takes its place; a control hears one or the other for
    // a touch, and code that undoes a touch-down has to handle both.
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

}  // namespace

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/Slider.h"
#include "platform/ui/headless/HeadlessDriver.h"

namespace {

TEST(ButtonTest, StatesFallBackToTheNormalLookAndTheButtonDrawsTheCurrentOne) {
    ui::HeadlessDriver driver;
    auto button = ui::Button::create({10, 10, 60, 40});
    driver.window()->addSubview(button);
    button->setTitle("Go");
    // This title belongs to the selected state alone; "Go", set without a state, is the normal
    // title that other states fall back to.
    button->setTitle("Stop", ui::ControlStateSelected);
    EXPECT_EQ(button->currentTitle(), "Go");
    button->setSelected(true);
    button->setHighlighted(true);
    // Highlighted and selected has no title of its own: the selected one is next in line.
    EXPECT_EQ(button->currentTitle(), "Stop");

    int upInside = 0;
    // Both flags are cleared so that the tap and the rendering below start from the normal state.
    button->setSelected(false);
    button->setHighlighted(false);
    button->setBackgroundColor(gfx::Color::rgb(0, 1, 0));
    button->addTarget(
        nullptr, [&](ui::Control&, const ui::Event*) { ++upInside; }, ui::ControlEventTouchUpInside);
    // (40, 30) is the centre of the button, whose frame runs from (10, 10) to (70, 50).
    driver.tap({40, 30});
    EXPECT_EQ(upInside, 1);
    auto picture = driver.renderWindow();
    // (12, 12) is two points in from the button's top left corner, so it shows the background
    // colour and not the title.
    EXPECT_EQ(picture->pixel(12, 12), (gfx::PixelRGBA{0, 255, 0, 255}));
}

TEST(SliderTest, ADragOfTheThumbSendsItsEventsInOrder) {
    ui::HeadlessDriver driver;
    auto slider = ui::Slider::create({100, 100, 223, 30});  // 200 points of travel for a 23-point thumb
    driver.window()->addSubview(slider);
    std::vector<std::string> events;
    auto log = [&](const char* name) {
        // name is captured by copy because the returned handler outlives this call; a reference to
        // the parameter would dangle. events is a reference and has to outlive the handler's use.
        return [&events, name](ui::Control&, const ui::Event*) { events.push_back(name); };
    };
    slider->addTarget(nullptr, log("down"), ui::ControlEventTouchDown);
    slider->addTarget(nullptr, log("changed"), ui::ControlEventValueChanged);
    slider->addTarget(nullptr, log("drag"), ui::ControlEventTouchDragInside);
    slider->addTarget(nullptr, log("up"), ui::ControlEventTouchUpInside);

    // The thumb sits at the left end; dragging it by 100 points reaches the middle.
    driver.drag({{111, 115}, {161, 115}, {211, 115}});
    // Each of the two moves changes the value, and "changed" comes before "drag" within a move.
    // The lift adds no "changed", as the value is already settled.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "changed", "drag", "changed", "drag", "up"}));
    // 100 points dragged out of 200 points of travel give 0.5.
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);

    // A drag that does not start on the thumb moves nothing; a non-continuous slider reports once at the end.
    events.clear();
    driver.advance(1);
    // At 0.5 the thumb covers about x 200 to 223, so a touch at 300 lands on the track beside it.
    driver.drag({{300, 115}, {250, 115}});
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    slider->setContinuous(false);
    events.clear();
    driver.advance(1);
    // This drag starts on the thumb and goes 100 points right, which adds 0.5 to the 0.5 already
    // there. Its two moves would have sent "changed" twice in continuous mode.
    driver.drag({{211, 115}, {250, 115}, {311, 115}});
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // A value set by code is held to the slider's range, so 7 becomes the maximum of 1.
    slider->setValue(7.0f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

TEST(ScrollViewTest, APagingScrollViewSettlesOnAPage) {
    ui::HeadlessDriver driver;
    auto scroll = ui::ScrollView::create({0, 0, 300, 200});
    // 900 points of content in a 300-point view make three pages, at offsets 0, 300 and 600.
    scroll->setContentSize({900, 200});
    scroll->setPagingEnabled(true);
    driver.window()->addSubview(scroll);
    struct Log : ui::ScrollViewDelegate {
        std::vector<std::string> calls;
        void scrollViewWillBeginDragging(ui::ScrollView&) override { calls.push_back("begin"); }
        void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
            calls.push_back(decelerate ? "end, decelerating" : "end");
        }
        void scrollViewDidEndDecelerating(ui::ScrollView&) override { calls.push_back("stopped"); }
    } log;
    scroll->setDelegate(&log);

    // A slow drag past the middle of the page ends on the next page.
    std::vector<geom::Point> path;
    // The 21 points run from x = 250 down to 70, a drag of 180 points, which is past the 150 that
    // mark half a page.
    for (int i = 0; i <= 20; ++i) path.push_back({250.0f - 9.0f * static_cast<float>(i), 100});
    driver.drag(path, 2.0);
    EXPECT_FALSE(scroll->isDragging());
    // The page is reached after the finger lifts, so time has to pass before the offset is read.
    // The delegate hears this settling as a deceleration, ending in "stopped".
    driver.advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), (geom::Point{300, 0}));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"begin", "end, decelerating", "stopped"}));

    // A quick short flick turns the page too; the last page cannot be passed.
    driver.drag({{250, 100}, {230, 100}, {210, 100}}, 0.05);
    // The flick covers just 40 points, far less than half a page, so it is its speed that turns
    // the page from 300 to 600.
    driver.advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), (geom::Point{600, 0}));
    // Starting at 600, a drag of 200 points left would lead past the end; the offset comes back to
    // 900 - 300 = 600.
    driver.drag({{250, 100}, {150, 100}, {50, 100}}, 0.05);
    driver.advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), (geom::Point{600, 0}));
}

}  // namespace

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

TEST(TableViewTest, RowsComeFromTheDataSourceWithReusedCellsAndTapsSelectThem) {
    ui::HeadlessDriver driver;
    auto table = ui::TableView::create({0, 0, 320, 440});  // ten rows of 44 points in view
    driver.window()->addSubview(table);
    struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
        int made = 0;
        std::vector<ui::IndexPath> selected;
        int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 100; }
        std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ui::IndexPath p) override {
            // The identifier has to match the one given to create below, or the dequeue would find
            // nothing to reuse and made would grow with each row.
            auto cell = t.dequeueReusableCellWithIdentifier("Cell");
            if (!cell) {
                ++made;
                cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "Cell");
            }
            // The text is set for new and reused cells alike, since a reused cell still carries
            // the text of its former row.
            cell->textLabel()->setText("Row " + std::to_string(p.row));
            return cell;
        }
        void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath p) override { selected.push_back(p); }
    } source;
    table->setDataSource(&source);
    table->setDelegate(&source);
    table->reloadData();
    EXPECT_EQ(table->visibleCells().size(), 10u);
    // 100 rows of 44 points.
    EXPECT_EQ(table->contentSize().height, 4400);

    // Scrolling through the whole list makes no more cells than fit on screen at once.
    for (int i = 1; i <= 90; ++i) table->setContentOffset({0, 44.0f * static_cast<float>(i)});
    // Eleven allows for one cell more than the ten in view, as a view that stops between row edges
    // touches eleven rows.
    EXPECT_LE(source.made, 11);
    // The last offset was 44 * 90 = 3960, which shows rows 90 to 99, so row 95 has a cell.
    ASSERT_NE(table->cellForRowAtIndexPath({0, 95}), nullptr);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 95})->textLabel()->text(), "Row 95");

    // The table must be back at the top, without animation, for the tap at y = 152 to land on row
    // 3, which covers y 132 to 176.
    table->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    driver.tap({100, 44 * 3 + 20});
    ASSERT_EQ(source.selected.size(), 1u);
    EXPECT_EQ(source.selected[0], (ui::IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());

    table->selectRowAtIndexPath(ui::IndexPath{0, 50}, false, ui::TableViewScrollPosition::Middle);
    EXPECT_EQ(table->indexPathForSelectedRow(), (ui::IndexPath{0, 50}));
    // Row 50 has its centre at 44 * 50 + 22 = 2222; taking off half the table's height of 440 puts
    // it in the middle, at offset 2002.
    EXPECT_FLOAT_EQ(table->contentOffset().y, 44 * 50 + 22 - 220);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 50})->isSelected());
    // Row 3 is far outside the range now in view, and a row out of view has no cell to return.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), nullptr);
    EXPECT_EQ(source.selected.size(), 1u);  // selecting by code tells nothing
}

}  // namespace

#include "platform/text/Framesetter.h"
#include "platform/ui/TextBox.h"

namespace {

TEST(LabelTest, TextThatDoesNotFitIsCutWhereTheModeSaysOrSetSmaller) {
    ui::TextBox box;
    box.text = "Make sure you set the consumer key";
    box.font = text::Font::named("Helvetica", 16.0f);
    const float width = 120.0f;
    struct Case {
        ui::LineBreakMode mode;
        bool keepsStart, keepsEnd;
    };
    const Case cases[] = {
        {ui::LineBreakMode::TailTruncation, true, false},
        {ui::LineBreakMode::HeadTruncation, false, true},
        {ui::LineBreakMode::MiddleTruncation, true, true},
    };
    for (const Case& c : cases) {
        box.lineBreakMode = c.mode;
        const std::string shown = box.textForWidth(width);
        EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
        // The two ends of the text tell which part was cut: an ellipsis at the start hides "Ma",
        // one at the end hides "ey", and one in the middle leaves both.
        EXPECT_EQ(shown.starts_with("Ma"), c.keepsStart) << shown;
        EXPECT_EQ(shown.ends_with("ey"), c.keepsEnd) << shown;
        EXPECT_LE(text::measureText(shown, *box.font, {0, 0}).width, width) << shown;
    }
    // Text that fits is left alone; a clipping label never cuts; multi-byte characters are never split.
    box.lineBreakMode = ui::LineBreakMode::TailTruncation;
    EXPECT_EQ(box.textForWidth(1000.0f), box.text);
    box.lineBreakMode = ui::LineBreakMode::Clip;
    EXPECT_EQ(box.textForWidth(width), box.text);
    box.lineBreakMode = ui::LineBreakMode::TailTruncation;
    box.text = "ééééééééééééééééééééééééééééééé";
    const std::string cut = box.textForWidth(60.0f);
    // Cutting an é in half would leave a single stray byte and make the size even.
    EXPECT_EQ(cut.size() % 2, 1u);  // pairs of bytes for é and three for the ellipsis

    // Shrinking to fit goes down to the minimum size and no further.
    box.text = "Recognition is OFF";
    box.minimumFontSize = 10.0f;
    EXPECT_LT(box.fontForWidth(100.0f).size(), 16.0f);
    EXPECT_GE(box.fontForWidth(100.0f).size(), 10.0f);
    // Even at the minimum size the text is wider than 5 points; the size stops at 10 all the same.
    EXPECT_FLOAT_EQ(box.fontForWidth(5.0f).size(), 10.0f);
    // Spare width does not enlarge the text beyond the font's own size.
    EXPECT_FLOAT_EQ(box.fontForWidth(1000.0f).size(), 16.0f);
}

}  // namespace

TEST(SwitchAndPageControlTest, TapsTurnTheSwitchAndMoveThePageAndSayItOnce) {
    auto window = ui::Window::create({0, 0, 400, 400});
    window->makeKeyAndVisible();
    double now = 1.0;
    auto tap = [&](geom::Point p) {
        window->handleTouches({{1, TouchPhase::Began, p}}, now);
        window->handleTouches({{1, TouchPhase::Ended, p}}, now + 0.05);
        now += 1.0;
    };

    auto toggle = ui::Switch::create({10, 10, 200, 200});
    // The switch keeps the origin it is given and replaces the 200 by 200 size with its own.
    EXPECT_EQ(toggle->frame(), geom::Rect(10, 10, 79, 27));
    window->addSubview(toggle);
    int changes = 0;
    toggle->addTarget(
        this, [&](ui::Control&, const ui::Event*) { ++changes; }, ui::ControlEventValueChanged);
    toggle->setOn(true);
    EXPECT_EQ(changes, 0);  // set by code: nothing said
    // knobRect is in the switch's own coordinates, 79 points wide, so a left edge beyond 40 means
    // the knob is in the right half.
    EXPECT_GT(toggle->knobRect().minX(), 40);
    // x = 30 is 20 points into the switch, left of the knob, so a tap beside the knob turns it
    // too.
    tap({30, 20});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);
    EXPECT_LT(toggle->knobRect().minX(), 10);

    auto pages = ui::PageControl::create({0, 100, 200, 36});
    pages->setNumberOfPages(3);
    window->addSubview(pages);
    int moved = 0;
    pages->addTarget(
        this, [&](ui::Control&, const ui::Event*) { ++moved; }, ui::ControlEventValueChanged);
    // x = 150 is right of the control's middle at 100 and moves forward, from page 0 to 1 to 2; x
    // = 20 below is left of it and moves back.
    tap({150, 118});
    tap({150, 118});
    tap({150, 118});  // at the last page: no move, nothing said
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(moved, 2);
    tap({20, 118});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(moved, 3);
    // Three pages make 2 the highest index, so 7 is brought down to it.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(pages->dotRect(1).midX(), 100);
    pages->setHidesForSinglePage(true);
    // Lowering the count also pulls the current page back into range, from 2 to 0.
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
    EXPECT_EQ(pages->currentPage(), 0);
}
