#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/ThreadCheck.h"

namespace {

// Runs the call on a thread of its own and waits for it.
template <typename F>
void onWorker(F call) {
    std::thread worker(call);
    worker.join();
}

base::ThreadOwner document("the test document");

void touchDocument() { SKEMO_ASSERT_OWNING_THREAD(document); }
void touchView() { SKEMO_ASSERT_MAIN_THREAD(); }

// Runs the call on the calling thread while a load on another thread holds the document.
template <typename F>
void whileALoadHolds(F call) {
    std::atomic<bool> held{false};
    std::atomic<bool> done{false};
    std::thread load([&] {
        base::ThreadOwner::Handover handover(document);
        held = true;
        while (!done) std::this_thread::yield();
    });
    while (!held) std::this_thread::yield();
    call();
    done = true;
    load.join();
}

}  // namespace

TEST(ThreadCheckTest, TheMainThreadIsTheFirstThreadOnly) {
    EXPECT_TRUE(base::isMainThread());
    bool onWorkerIsMain = true;
    onWorker([&] { onWorkerIsMain = base::isMainThread(); });
    EXPECT_FALSE(onWorkerIsMain);
}

TEST(ThreadCheckTest, AHandoverLendsTheStateForItsLifeAndGivesItBack) {
    EXPECT_TRUE(document.isCurrent());
    bool workerBefore = true, workerDuring = false, mainDuring = true, workerNested = false;
    onWorker([&] {
        workerBefore = document.isCurrent();
        base::ThreadOwner::Handover load(document);
        workerDuring = document.isCurrent();
        {
            // The holder taking it again changes nothing, and its end does not give it away.
            base::ThreadOwner::Handover again(document);
        }
        workerNested = document.isCurrent();
    });
    EXPECT_FALSE(workerBefore);
    EXPECT_TRUE(workerDuring);
    EXPECT_TRUE(workerNested);
    EXPECT_TRUE(document.isCurrent());  // back with the main thread

    // While a worker holds it, the main thread does not.
    std::atomic<int> step{0};
    std::thread holder([&] {
        base::ThreadOwner::Handover load(document);
        step = 1;
        while (step != 2) std::this_thread::yield();
    });
    while (step != 1) std::this_thread::yield();
    mainDuring = document.isCurrent();
    step = 2;
    holder.join();
    EXPECT_FALSE(mainDuring);
    EXPECT_TRUE(document.isCurrent());
}

TEST(ThreadCheckDeathTest, AViolationStopsWithTheFunctionAndTheOwner) {
#if !SKEMO_THREAD_CHECKS
    GTEST_SKIP() << "built without thread checks";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(onWorker(touchView),
                 "thread check failed: void .*touchView\\(\\) ran on thread .*, off the main thread");
    EXPECT_DEATH(onWorker(touchDocument),
                 "thread check failed: void .*touchDocument\\(\\) ran on thread .*, off the thread that holds the test "
                 "document");
    // The main thread touching what a load holds is caught as well, and so is a second borrower.
    EXPECT_DEATH(whileALoadHolds(touchDocument),
                 "touchDocument\\(\\) ran on thread .*, off the thread that holds the test document");
    EXPECT_DEATH(whileALoadHolds([] { onWorker([] { base::ThreadOwner::Handover second(document); }); }),
                 "took the test document while another thread held it");
}
