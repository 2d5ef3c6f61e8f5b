/*
 * Tests undo and redo, from grouping and naming of steps to notifications and lifetime. Fields
 * register their own inverse on each change, so undoing a change calls the setter again and
 * thereby records the redo. Registrations gather in a group, which ends with the current loop
 * event, with an explicit end call, or at once when grouping by event is off. The fixture runs
 * changes as loop events where that boundary matters, and calls the manager directly where it does
 * not or where a group should stay open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"

using base::NotificationCenter;
using base::RunLoop;
using base::UndoManager;
using base::VirtualClock;

namespace {

// A value whose setter registers its own inverse, the way model objects do.
struct Field {
    // The registered closures point back at the field, so it has to stay alive and in place while
    // the manager may still run them.
    UndoManager& undo;
    int value = 0;

    void set(int newValue) {
        const int old = value;
        value = newValue;
        // The old value is captured by copy before it is lost. Going through set again, rather
        // than writing the value, is what gives each undo its own inverse. The field is the
        // target, by which its actions can later be removed.
        undo.registerUndo(this, [this, old] { set(old); });
    }
};

class UndoManagerTest : public ::testing::Test {
protected:
    VirtualClock clock;
    RunLoop loop{clock};
    NotificationCenter center;
    // The loop and the notification center come first among the members, because the manager is
    // built from them and must be destroyed before them.
    UndoManager undo{&loop, &center};
    Field a{undo}, b{undo};

    // Runs the changes as one event of the loop.
    void inEvent(const std::function<void()>& changes) {
        // Posting makes the changes one turn of the loop, and running to idle lets that turn end,
        // which closes the group the manager opened for it.
        loop.post(changes);
        loop.runUntilIdle();
    }
};

}  // namespace

TEST_F(UndoManagerTest, AGroupIsUndoneAsOneStepInReverseOrder) {
    std::vector<std::string> ran;
    undo.beginUndoGrouping();
    // Registered inside one explicit group, so a single undo runs all three, the last one first.
    for (const char* name : {"first", "second", "third"})
        undo.registerUndo(this, [&ran, name] { ran.push_back(name); });
    undo.endUndoGrouping();
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(ran, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, EachEventIsOneStep) {
    inEvent([&] {
        a.set(1);
        a.set(2);
        b.set(5);
    });
    inEvent([&] { a.set(3); });
    // Reverts the second event alone, taking a from 3 to 2. The next undo reverts the whole first
    // event, so a passes through 1 back to 0 and b returns from 5 to 0.
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_EQ(b.value, 5);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, UndoClosesTheGroupOfTheCurrentEvent) {
    a.set(4);  // outside any turn, so the group is still open
    EXPECT_EQ(undo.groupingLevel(), 1);
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST_F(UndoManagerTest, ExplicitGroupsNestAndSpanEvents) {
    // The group opened here outlives its event, and the changes of the next two events, with the
    // nested group, all become part of this one step.
    inEvent([&] { undo.beginUndoGrouping(); });
    inEvent([&] {
        a.set(1);
        undo.beginUndoGrouping();
        b.set(2);
        undo.endUndoGrouping();
    });
    EXPECT_EQ(undo.groupingLevel(), 1) << "the loop only closes groups it opened itself";
    inEvent([&] {
        a.set(3);
        undo.endUndoGrouping();
    });
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());

    undo.endUndoGrouping();  // unmatched: logged and ignored
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST_F(UndoManagerTest, RegistrationsOffTheLoopThreadWaitForTheNextStep) {
    std::thread loader([&] { a.set(1); });
    // Joining first means the worker's registration has finished before this thread touches the
    // manager.
    loader.join();
    loop.runUntilIdle();
    EXPECT_EQ(undo.groupingLevel(), 1) << "the loop does not end a group it never saw begin";
    // This change joins the group left open by the worker, and the end of the event closes it. One
    // undo therefore takes back both changes, from 2 through 1 to 0.
    inEvent([&] { a.set(2); });
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(a.value, 0);
}

TEST_F(UndoManagerTest, UndoRefusesWhileAnExplicitGroupIsOpen) {
    inEvent([&] { a.set(1); });
    undo.beginUndoGrouping();
    a.set(2);
    // Has no effect while the explicit group is open, so the value stays at 2. Once the group is
    // closed, the same call takes it back to 1.
    undo.undo();
    EXPECT_EQ(a.value, 2);
    undo.endUndoGrouping();
    undo.undo();
    EXPECT_EQ(a.value, 1);
}

TEST_F(UndoManagerTest, WithoutGroupingByEventEachLooseRegistrationIsAStep) {
    undo.setGroupsByEvent(false);
    // Each of the two changes opens and closes a group of its own, so the undo below takes back
    // the 2 and leaves the 1.
    a.set(1);
    a.set(2);
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.undo();
    EXPECT_EQ(a.value, 1);
}

TEST_F(UndoManagerTest, NothingIsRecordedWhileDisabledAndDisablingNests) {
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    inEvent([&] { a.set(1); });
    // Two disables need two enables, so recording is still off after this one and the change to 2
    // is lost to undo as well.
    undo.enableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    inEvent([&] { a.set(2); });
    EXPECT_FALSE(undo.canUndo());
    undo.enableUndoRegistration();
    undo.enableUndoRegistration();  // one too many: logged, and does not leave credit for a later disable
    undo.disableUndoRegistration();
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    undo.enableUndoRegistration();
    // The first change to be recorded. Its inverse holds the 2 that was set while recording was
    // off, so undo stops there and nothing is left behind it.
    inEvent([&] { a.set(3); });
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, RegistrationOffGuardsEndOnEveryWayOutAndNest) {
    const auto setUnrecorded = [&](int value, bool leaveEarly) {
        // The guard turns recording back on in its destructor, which covers the early return too.
        // With the inner guard, the second path undoes two levels on the way out.
        const base::UndoRegistrationOff off(&undo);
        a.set(value);
        if (leaveEarly) return;
        const base::UndoRegistrationOff inner(&undo);
        a.set(value + 1);
    };
    inEvent([&] { setUnrecorded(1, true); });
    inEvent([&] { setUnrecorded(3, false); });
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    EXPECT_FALSE(undo.canUndo());
    {
        // Nests with a disabling already in force, and a guard without a manager does nothing.
        undo.disableUndoRegistration();
        { const base::UndoRegistrationOff off(&undo); }
        const base::UndoRegistrationOff none(nullptr);
        EXPECT_FALSE(undo.isUndoRegistrationEnabled());
        undo.enableUndoRegistration();
    }
    // The unrecorded calls left the value at 4: first 1, then 3 and 3 + 1. That is what the one
    // recorded change returns to.
    inEvent([&] { a.set(5); });
    undo.undo();
    EXPECT_EQ(a.value, 4);
}

TEST_F(UndoManagerTest, GroupGuardsMakeOneNamedStepAndCloseOnEveryWayOut) {
    const auto moveBoth = [&](bool leaveEarly) {
        // The guard opens a group here and closes it when the lambda is left by either way. The
        // inner guard's group becomes part of it, so one call is one step for both fields.
        const base::UndoGroup group(&undo, "Move");
        a.set(a.value + 1);
        {
            const base::UndoGroup inner(&undo, "Nudge");
            b.set(b.value + 1);
        }
        if (leaveEarly) return;
        undo.setActionName("Drag");
    };
    moveBoth(true);
    EXPECT_EQ(undo.groupingLevel(), 0);
    moveBoth(false);
    EXPECT_EQ(undo.groupingLevel(), 0);
    // The outer guard's name is set last, over what the changes inside it named.
    EXPECT_EQ(undo.undoActionName(), "Move");
    // Both calls raised each field by 1, so they stand at 2 and each undo lowers both by 1.
    undo.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 1);
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
    EXPECT_FALSE(undo.canUndo());
    { const base::UndoGroup none(nullptr, "Nothing"); }
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST_F(UndoManagerTest, UndoRegistrationsBecomeTheRedoAndRedoRegistrationsTheUndo) {
    inEvent([&] { a.set(1); });
    inEvent([&] { a.set(2); });
    undo.undo();
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_TRUE(undo.canRedo());

    undo.redo();
    EXPECT_EQ(a.value, 1);
    EXPECT_TRUE(undo.canRedo()) << "a redo keeps the rest of the redo stack";
    EXPECT_TRUE(undo.canUndo());
    undo.redo();
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canRedo());

    // Takes the value from 2 to 1 and leaves that step ready for redo. The new change to b then
    // throws it away, and two undos remain: b's change and the first one of a.
    undo.undo();
    inEvent([&] { b.set(9); });
    EXPECT_FALSE(undo.canRedo()) << "a new change clears the redo stack";
    undo.undo();
    undo.undo();
    EXPECT_EQ(a.value, 0);
    EXPECT_EQ(b.value, 0);
}

TEST_F(UndoManagerTest, ActionNamesFollowTheSteps) {
    inEvent([&] {
        a.set(1);
        undo.setActionName("Move");
    });
    // Explicit grouping keeps the step open, so that its name can be checked before the group is
    // closed.
    undo.beginUndoGrouping();
    a.set(2);
    undo.setActionName("Rotate");
    EXPECT_EQ(undo.undoActionName(), "Rotate");
    undo.endUndoGrouping();

    undo.undo();
    EXPECT_EQ(undo.redoActionName(), "Rotate");
    EXPECT_EQ(undo.undoActionName(), "Move");
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), "");
    // Undoing put "Rotate" on the redo stack first and "Move" on top of it, so "Move" is redone
    // first and "Rotate" is next in line.
    undo.redo();
    EXPECT_EQ(undo.undoActionName(), "Move");
    EXPECT_EQ(undo.redoActionName(), "Rotate");
}

TEST_F(UndoManagerTest, RemovingATargetsActionsKeepsTheOthers) {
    inEvent([&] {
        a.set(1);
        b.set(1);
    });
    inEvent([&] { a.set(2); });
    // The first step loses a's action and keeps b's. The second held nothing else, so it
    // disappears entirely instead of staying as an undo that does nothing.
    undo.removeAllActionsWithTarget(&a);
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(b.value, 0);
    // With its inverses removed, a keeps the last value it was given.
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canUndo()) << "the step that held only a's action is gone";
    EXPECT_TRUE(undo.canRedo());

    undo.removeAllActions();
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, LevelsOfUndoDropTheOldestSteps) {
    undo.setLevelsOfUndo(2);
    // Four steps are made and the two newest are kept. Undoing them goes from 4 to 3 and from 3 to
    // 2, and the way back to 1 and 0 is gone.
    for (int i = 1; i <= 4; ++i) inEvent([&, i] { a.set(i); });
    undo.undo();
    undo.undo();
    EXPECT_EQ(a.value, 2);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, PostsCheckpointsAndUndoRedoNotificationsAsItself) {
    // Held by a shared pointer so that it can be passed as the sender to listen to. The fixture's
    // own manager posts to the same center and serves as the one that must not be heard.
    auto shared = std::make_shared<UndoManager>(&loop, &center);
    Field field{*shared};
    std::vector<std::string> heard;
    // canUndo as seen by each observer when it is told, which is what a toolbar's undo button shows.
    std::vector<bool> couldUndo;
    std::vector<base::Connection> connections;
    for (const char* name : {base::NSUndoManagerCheckpointNotification, base::NSUndoManagerDidUndoChangeNotification,
                             base::NSUndoManagerDidRedoChangeNotification}) {
        // The connections have to be kept, since dropping one would end its observation at once.
        connections.push_back(center.addObserver(
            name,
            [&](const base::Notification& n) {
                heard.push_back(n.name);
                couldUndo.push_back(shared->canUndo());
            },
            base::Value(shared)));
    }
    a.set(5);  // another manager's changes are not heard
    undo.undo();
    EXPECT_TRUE(heard.empty());

    inEvent([&] { field.set(1); });
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), base::NSUndoManagerCheckpointNotification);
    EXPECT_TRUE(couldUndo.back()) << "the checkpoint that closes the event's group sees the new step";

    heard.clear();
    couldUndo.clear();
    shared->undo();
    // At least one checkpoint comes ahead of the undo notification. Its exact number is left open,
    // but the undo notification must be last, when the single step is already gone.
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.back(), base::NSUndoManagerDidUndoChangeNotification);
    EXPECT_FALSE(couldUndo.back());
    heard.clear();
    shared->redo();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), base::NSUndoManagerDidRedoChangeNotification);
    // A redo must not also announce itself as an undo.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), base::NSUndoManagerDidUndoChangeNotification), 0);
}

TEST(UndoManagerLifetimeTest, AManagerMayGoAwayBeforeItsEventEnds) {
    VirtualClock clock;
    RunLoop loop(clock);
    loop.post([&] {
        // The manager is destroyed when the event's function returns, with its group still open
        // and before the turn ends. Whatever the loop does at the end of the turn must then not
        // reach the dead manager, and the run still counts one event.
        auto undo = std::make_unique<UndoManager>(&loop);
        undo->registerUndo(nullptr, [] {});
    });
    EXPECT_EQ(loop.runUntilIdle(), 1u);
}
