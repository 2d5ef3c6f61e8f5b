/*
 * Tests the run loop's timers, delayed calls, posted events and end-of-turn calls. Most tests
 * drive the loop from a virtual clock, so time passes when the test advances it and firing times
 * can be compared exactly. Callbacks append a name and the current time to one list, whose order
 * is then checked. The last two tests use real time and threads, for waking a waiting loop and for
 * a timer slower than its interval.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"

using base::RunLoop;
using base::Timer;
using base::VirtualClock;

namespace {

// A loop on a virtual clock that records what fired, and when.
class RunLoopTest : public ::testing::Test {
protected:
    // Declared before the loop, which is constructed from it and destroyed before it.
    VirtualClock clock;
    RunLoop loop{clock};
    std::vector<std::pair<std::string, double>> fired;

    auto record(std::string name) {
        // The clock is read when the callback runs, not when it is made, so the entry shows the
        // time of firing.
        return [this, name = std::move(name)] { fired.emplace_back(name, clock.now()); };
    }
};

using Fired = std::vector<std::pair<std::string, double>>;

}  // namespace

TEST_F(RunLoopTest, VirtualClockFiresTimersAndDelayedCallsInTimeOrder) {
    int targetA = 0, targetB = 0;
    loop.performAfterDelay(&targetA, 3, record("call@3"));
    loop.scheduleTimer(1, false, [this](Timer&) { record("once@1")(); });
    loop.scheduleTimer(2, true, [this](Timer&) { record("every2")(); });
    loop.performAfterDelay(&targetB, 2, record("call@2"));
    loop.performAfterDelay(&targetA, 1.5, record("cancelled@1.5"));
    loop.performAfterDelay(&targetB, 2.5, record("cancelled-in-callback@2.5"));
    loop.performAfterDelay(&targetA, 2.2, [&] { loop.cancelPerformRequests(&targetB); });
    // Withdraws what is pending for targetA so far: the calls at 3 and 1.5 and the first one at
    // 2.2. The call at 2.2 therefore has to be scheduled again below, and it then cancels
    // targetB's call at 2.5 from inside a callback.
    loop.cancelPerformRequests(&targetA);
    loop.performAfterDelay(&targetA, 2.2, [&] { loop.cancelPerformRequests(&targetB); });

    clock.advance(5);
    // Two entries fall due at 2 and run in the order they were scheduled.
    EXPECT_EQ(fired, (Fired{{"once@1", 1}, {"every2", 2}, {"call@2", 2}, {"every2", 4}}));
    EXPECT_DOUBLE_EQ(clock.now(), 5);

    fired.clear();
    clock.advance(100);
    // The clock goes from 5 to 105, and the timer fires at 6, 8 and so on up to 104, which is 50
    // times.
    EXPECT_EQ(fired.size(), 50u) << "only the repeating timer is left";
}

TEST_F(RunLoopTest, TimersStopWhenInvalidated) {
    int count = 0;
    auto oneShot = loop.scheduleTimer(1, false, [](Timer&) {});
    loop.scheduleTimer(1, true, [&](Timer& timer) {
        // The timer ends itself from its own callback, so the remaining seven seconds add nothing.
        if (++count == 3) timer.invalidate();
    });
    auto never = loop.scheduleTimer(2, false, [this](Timer&) { record("never")(); });
    never->invalidate();
    clock.advance(10);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(oneShot->isValid()) << "a one-shot timer is spent once it has fired";
    EXPECT_TRUE(fired.empty());
}

TEST_F(RunLoopTest, RepeatingTimerSkipsMissedFires) {
    int count = 0;
    loop.scheduleTimer(1, true, [&](Timer&) { ++count; });
    clock.jumpTo(10.5);  // the loop was busy for ten seconds
    // The fires missed between 1 and 10 collapse into one.
    loop.runUntilIdle();
    EXPECT_EQ(count, 1);
    clock.advance(1);
    EXPECT_EQ(count, 2) << "the timer is back on its rhythm at 11";
}

TEST_F(RunLoopTest, OneTurnHandlesOneEventAndThenItsEnd) {
    loop.post(record("first"));
    loop.post([this] {
        record("second")();
        loop.performAtEndOfTurn(this, record("end of second"));
    });
    loop.post(record("third"));
    // Registered before a turn has begun, so it belongs to the next one and runs right after the
    // first event, ahead of the second.
    loop.performAtEndOfTurn(&fired, record("end of first"));

    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(fired, (Fired{{"first", 0}, {"end of first", 0}}));
    // The result counts the two posted events, not the end-of-turn call that ran between them.
    EXPECT_EQ(loop.runUntilIdle(), 2u);
    EXPECT_EQ(fired, (Fired{{"first", 0}, {"end of first", 0}, {"second", 0}, {"end of second", 0}, {"third", 0}}));

    loop.performAtEndOfTurn(this, record("withdrawn"));
    loop.cancelEndOfTurn(this);
    EXPECT_FALSE(loop.runOnce()) << "no event, but the loop going idle still ends the turn";
    EXPECT_EQ(fired.size(), 5u);
}

TEST_F(RunLoopTest, RunUntilJumpsTheVirtualClockToTimers) {
    bool done = false;
    loop.performAfterDelay(this, 30, [&] { done = true; });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 60));
    EXPECT_DOUBLE_EQ(clock.now(), 30);
    // Nothing is scheduled, so the clock moves just by the timeout, from 30 to 30.01, and the
    // unmet condition gives false.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.01));
    EXPECT_DOUBLE_EQ(clock.now(), 30.01);
}

TEST(RunLoopThreadsTest, PostFromAnotherThreadWakesAWaitingLoop) {
    RunLoop loop;
    bool done = false;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The flag needs no lock, because the posted function runs on the loop's thread and not on
        // the posting one.
        loop.post([&] { done = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 10));
    poster.join();
}

TEST(RunLoopThreadsTest, RunUntilIdleEndsDespiteATimerSlowerThanItsInterval) {
    RunLoop loop;
    int fires = 0;
    loop.scheduleTimer(0.0001, true, [&](Timer&) {
        ++fires;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Makes the timer due before the loop looks. Each fire then takes ten intervals, so the next
    // is overdue as soon as one ends, and a loop that chased it would not become idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loop.runUntilIdle();
    EXPECT_EQ(fires, 1);
}
