/*
 * Exercises the main, global, serial and operation queues and the once guard by posting closures
 * that record what ran, on which thread and in what order. Blocks queued for the main thread run
 * only when a test turns the main run loop, so the tests have to be started on that thread. Work
 * on the other queues is awaited through futures, thread joins or the operation queue's own wait.
 * The closures capture test locals by reference, so a test must see them finished before its scope
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include "platform/foundation/DispatchOnce.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"

using base::DispatchQueue;
using base::Operation;
using base::OperationQueue;
using base::RunLoop;

namespace {

// Waits for a future without letting a broken queue hang the suite.
template <typename T>
bool arrives(std::future<T>& future) {
    // The future is only waited on, not consumed. A timeout gives false, which turns a stuck queue
    // into an ordinary test failure.
    return future.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

// Counts how many blocks run at once, and the most ever seen.
struct Overlap {
    std::atomic<int> now{0}, most{0};
    void enter() {
        const int n = ++now;
        int seen = most.load();
        // A failed exchange reloads seen with the current maximum. If n is 2 and another thread
        // has meanwhile raised most from 1 to 3, seen becomes 3 and the loop ends without lowering
        // it.
        while (n > seen && !most.compare_exchange_weak(seen, n)) {
        }
    }
    void leave() { --now; }
};

// Holds the process-wide inline switch on for one scope, so it is reset even when an assertion
// returns early. The destructor sets false rather than the earlier value, so these objects must
// not be nested.
class InlineQueues {
public:
    InlineQueues() { DispatchQueue::setRunsInline(true); }
    ~InlineQueues() { DispatchQueue::setRunsInline(false); }
};

}  // namespace

TEST(DispatchTest, RunOnMainAndWaitRunsInlineOnTheMainThread) {
    ASSERT_TRUE(DispatchQueue::isMainThread());
    bool ran = false;
    // The caller is the thread that would turn the loop, so queueing the block and waiting for it
    // here would never end.
    DispatchQueue::runOnMainAndWait([&] { ran = true; });
    EXPECT_TRUE(ran) << "it ran before returning, though no loop was turning";
    EXPECT_FALSE(RunLoop::main().runOnce()) << "nothing was queued";
}

TEST(DispatchTest, RunOnMainAndWaitFromAWorkerRunsInTheMainLoop) {
    // ranOn can be a plain variable because the block that writes it is expected on the main
    // thread, which also reads it. returned is set by the worker, so it is atomic.
    std::thread::id ranOn;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        EXPECT_FALSE(DispatchQueue::isMainThread());
        DispatchQueue::runOnMainAndWait([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // The loop must turn before the join: the worker is blocked until its block has run here, and
    // joining first would deadlock.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, 10));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(DispatchTest, MainQueueRunsBlocksInOrderOnePerTurn) {
    std::vector<int> order;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) DispatchQueue::main().async([&order, i] { order.push_back(i); });
    });
    // After the join all three blocks are queued, so the order seen below depends on the loop
    // alone.
    worker.join();
    EXPECT_TRUE(order.empty()) << "nothing runs before the loop turns";
    EXPECT_TRUE(RunLoop::main().runOnce());
    EXPECT_EQ(order, std::vector<int>{0});
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(DispatchTest, GlobalQueuesRunBlocksAtTheSameTime) {
    // Each block waits until all have started, which only ends if they really run side by side.
    std::latch started(2);
    std::promise<void> a, b;
    auto fa = a.get_future(), fb = b.get_future();
    DispatchQueue::global(DispatchQueue::Priority::High).async([&] {
        started.arrive_and_wait();
        a.set_value();
    });
    DispatchQueue::global(DispatchQueue::Priority::Background).async([&] {
        started.arrive_and_wait();
        b.set_value();
    });
    EXPECT_TRUE(arrives(fa));
    EXPECT_TRUE(arrives(fb));
}

TEST(DispatchTest, SerialQueueRunsOneBlockAtATimeInOrder) {
    auto queue = DispatchQueue::createSerial("writer");
    Overlap overlap;
    std::vector<int> order;
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            overlap.enter();
            order.push_back(i);
            overlap.leave();
        });
    }
    // This block is queued behind the other 200. On a queue that keeps order, its arrival proves
    // they have finished, which is what makes reading the unguarded vector valid.
    std::promise<void> done;
    auto finished = done.get_future();
    queue->async([&] { done.set_value(); });
    ASSERT_TRUE(arrives(finished));
    EXPECT_EQ(overlap.most.load(), 1);
    ASSERT_EQ(order.size(), 200u);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

TEST(DispatchTest, InlineSwitchRunsQueuesBeforeAsyncReturns) {
    InlineQueues inlineQueues;
    std::vector<std::string> ran;
    DispatchQueue::global().async([&] { ran.push_back("global"); });
    DispatchQueue::createSerial("s")->async([&] { ran.push_back("serial"); });
    OperationQueue operations;
    operations.addOperation([&](Operation&) { ran.push_back("operation"); });
    DispatchQueue::main().async([&] { ran.push_back("main"); });
    // "main" is missing from this list because the inline switch does not reach the main queue.
    EXPECT_EQ(ran, (std::vector<std::string>{"global", "serial", "operation"}));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(ran.back(), "main") << "the main queue still waits for the loop";
}

TEST(DispatchTest, OnceRunsExactlyOnceAcrossThreads) {
    base::DispatchOnce once;
    std::atomic<int> runs = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&] { once([&] { ++runs; }); });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(runs.load(), 1);
}

TEST(OperationQueueTest, KeepsToTheConcurrencyLimitAndWaitsForAll) {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    Overlap overlap;
    std::atomic<int> done = 0;
    for (int i = 0; i < 12; ++i) {
        queue.addOperation([&](Operation&) {
            overlap.enter();
            // The pause stretches each operation so that a third one running beside two others
            // would show up in the overlap count.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            overlap.leave();
            ++done;
        });
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done.load(), 12);
    EXPECT_LE(overlap.most.load(), 2);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueTest, CancelAllStopsWaitingOperationsAndFlagsRunningOnes) {
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::promise<void> started;
    auto hasStarted = started.get_future();
    std::atomic<bool> sawCancel = false, laterRan = false;
    // This operation holds the only slot until it sees its own cancel flag, so the later one is
    // certain to be still waiting when the cancel comes.
    queue.addOperation([&](Operation& self) {
        started.set_value();
        while (!self.isCancelled()) std::this_thread::yield();
        sawCancel = true;
    });
    auto later = queue.addOperation([&](Operation&) { laterRan = true; });
    // Cancelling before the first operation has started could drop it unrun, and sawCancel would
    // then stay false.
    ASSERT_TRUE(arrives(hasStarted));
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawCancel.load());
    EXPECT_FALSE(laterRan.load());
    EXPECT_TRUE(later->isCancelled());
    // An operation cancelled before it ran still counts as finished.
    EXPECT_TRUE(later->isFinished());
}
