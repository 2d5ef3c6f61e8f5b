/*
 * Checks how controls hand events to registered actions, how a menu panel keeps values, switches
 * to compact mode and places its components, and what a selector item answers about its submenus.
 * The event test drives one control from start to end, so its steps depend on their order: a
 * registration counts only once its event is declared. Log collects the names of the actions that
 * ran, so one comparison covers both which ran and in what order. The panel test likewise carries
 * its frame and level count from step to step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ZNMenuControl.h"
#include "controls/ZNSelectorItem.h"
#include "controls/base/SettingsEvent.h"
#include "controls/base/ZNControl.h"

using namespace skemo;

namespace {

struct Log {
    std::vector<std::string> calls;
    // The returned action copies the name but holds a pointer to this Log, so the Log must stay
    // alive and in place for as long as the action can run.
    ZNControl::Action record(std::string name) {
        return [this, name](ui::View&) { calls.push_back(name); };
    }
};

}  // namespace

TEST(ZNControlTest, TheEventTableKeepsOnlyDeclaredEventsAndCallsInRegistrationOrder) {
    ZNControl control;
    Log log;
    EXPECT_FALSE(control.hasEventTable());
    control.performActionOnTargetsForEvent(SettingsEventTouchUp, control);  // no table: nothing, no failure

    // 64 is there as soon as the table exists, even when the table is made by a registration.
    control.addTargetWithActionForControlEvents(&log, log.record("touch up"), SettingsEventTouchUp);
    EXPECT_TRUE(control.isEventDeclared(SettingsEventTouchUp));

    // A registration before the event is declared is lost, and declaring later does not bring it back.
    control.addTargetWithActionForControlEvents(&log, log.record("lost"), SettingsEventDashStyle);
    control.addEvent(SettingsEventDashStyle);
    control.performActionOnTargetsForEvent(SettingsEventDashStyle, control);
    EXPECT_TRUE(log.calls.empty());

    // Of these four registrations three are kept. The repeated name gets an entry of its own for
    // the same target, so it runs twice, each time in its own place.
    control.addTargetWithActionForControlEvents(&log, log.record("first"), SettingsEventDashStyle);
    control.addTargetWithActionForControlEvents(&log, {}, SettingsEventDashStyle);  // answers nothing: skipped
    control.addTargetWithActionForControlEvents(&log, log.record("second"), SettingsEventDashStyle);
    control.addTargetWithActionForControlEvents(&log, log.record("first"), SettingsEventDashStyle);
    control.addEvent(SettingsEventDashStyle);  // declaring again keeps the targets
    control.performActionOnTargetsForEvent(SettingsEventDashStyle, control);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second", "first"}));

    log.calls.clear();
    // Declaring the second event left the earlier registration alone, so touch up still runs,
    // while an event with no entry in the table adds nothing to the log.
    control.performActionOnTargetsForEvent(SettingsEventTouchUp, control);
    control.performActionOnTargetsForEvent(SettingsEventLineWidth, control);  // undeclared
    EXPECT_EQ(log.calls, (std::vector<std::string>{"touch up"}));
}

TEST(ZNMenuControlTest, CompactModeValuesAndTheRowLayout) {
    ZNMenuControl panel({0, 0, 300, 56});
    EXPECT_TRUE(panel.isEventDeclared(SettingsEventCompactMode));
    // Made without events, a panel keeps no values.
    panel.setValueForEvent(base::Value(std::int64_t(3)), SettingsEventCompactMode);
    EXPECT_FALSE(panel.valueForEvent(SettingsEventCompactMode));

    // Naming events at construction takes the place of the default compact mode event and gives
    // the named event a value slot that starts as nil. Without a slot the result itself is empty,
    // which is different from holding nil.
    ZNMenuControl keeping({0, 0, 300, 56}, {SettingsEventLineWidth});
    EXPECT_FALSE(keeping.isEventDeclared(SettingsEventCompactMode));
    EXPECT_TRUE(keeping.valueForEvent(SettingsEventLineWidth)->isNil());
    keeping.setValueForEvent(base::Value(std::int64_t(3)), SettingsEventLineWidth);
    keeping.setValueForEvent(base::Value(std::int64_t(9)), SettingsEventDashStyle);  // no slot
    EXPECT_EQ(keeping.valueForEvent(SettingsEventLineWidth)->integerValue(), 3);
    keeping.addEvent(SettingsEventLineWidth);  // declaring again resets the value
    EXPECT_TRUE(keeping.valueForEvent(SettingsEventLineWidth)->isNil());

    int compactAsked = 0;
    panel.addTargetWithActionForControlEvents(
        &panel, [&](ui::View&) { ++compactAsked; }, SettingsEventCompactMode);
    panel.setCompactMode(true);
    EXPECT_FALSE(panel.compactModeView().isHidden());
    EXPECT_TRUE(panel.normalModeView().isHidden());
    panel.handleCompactModeButtonTouch(panel);  // only the panel's own button asks
    panel.handleCompactModeButtonTouch(panel.compactModeButton());
    EXPECT_EQ(compactAsked, 1);

    // The compact view follows the panel to its full 400 by 112, while the button is 56 square and
    // not stretched to the new height.
    panel.setFrame({0, 0, 400, 112});
    EXPECT_EQ(panel.compactModeView().frame(), geom::Rect(0, 0, 400, 112));
    EXPECT_EQ(panel.compactModeButton().frame().size, geom::Size(56, 56));

    // The components start at (5, 5), a spot the layout gives none of them below, so one left
    // alone can be told from one placed at the origin.
    auto a = ui::View::create({5, 5, 40.5f, 20});
    auto b = ui::View::create({5, 5, 30, 20});
    auto c = ui::View::create({5, 5, 30, 80});
    panel.addComponent(a);
    panel.addComponent(b);
    panel.addComponent(c);
    panel.handleComponentsArrangement();  // levels 0: nothing moves
    EXPECT_EQ(a->frame().origin, geom::Point(5, 5));
    panel.setLevelsNeeded(1);
    panel.handleComponentsArrangement();
    // Fractions are dropped as x runs along the row: a is 40.5 wide, yet b starts at 40, and c at
    // 40 + 30 = 70.
    EXPECT_EQ(a->frame().origin, geom::Point(0, 0));
    EXPECT_EQ(b->frame().origin, geom::Point(40, 0));
    EXPECT_EQ(c->frame().origin, geom::Point(70, 0));
    panel.setLevelsNeeded(2);
    panel.handleComponentsArrangement();
    // The widths add up to 40 + 30 + 30 = 100, well within 400, so it is the level count and not a
    // lack of width that sends c to the second row. That row begins at x 0, one panel height down.
    EXPECT_EQ(c->frame().origin, geom::Point(0, 112));

    ZNMenuControl flat({0, 0, 300, 0.6f});
    auto d = ui::View::create({7, 7, 10, 10});
    flat.addComponent(d);
    flat.setLevelsNeeded(1);
    flat.handleComponentsArrangement();
    // A panel only 0.6 high places nothing even with one level asked for, so d keeps its origin.
    EXPECT_EQ(d->frame().origin, geom::Point(7, 7));
}

TEST(ZNSelectorItemTest, SubmenusAnswerZeroAndNothingUntilSet) {
    ZNSelectorItem item(nullptr);
    EXPECT_EQ(item.getSubmenuTypeforSubmenu(1), 0);
    EXPECT_EQ(item.getLevesUsedforSubmenu(1), 0);
    EXPECT_FALSE(item.getLevelforSubmenu(1));
    item.setSubmenuTypeForSubmenu(4, 1);
    item.setLevesUsedForSubmenu(2, 1);
    // A null level is accepted but does not make the item loaded, even though the type and the
    // levels used are already set.
    item.setLevelForSubmenu(nullptr, 1);
    EXPECT_EQ(item.getSubmenuTypeforSubmenu(1), 4);
    EXPECT_EQ(item.getLevesUsedforSubmenu(1), 2);
    EXPECT_FALSE(item.isLoaed());
    item.setLevelForSubmenu(std::make_shared<ZNMenuControl>(geom::Rect{0, 0, 10, 10}), 1);
    item.setLevelForSubmenu(std::make_shared<ZNMenuControl>(geom::Rect{0, 0, 10, 10}), 2);
    EXPECT_TRUE(item.isLoaed());
}
