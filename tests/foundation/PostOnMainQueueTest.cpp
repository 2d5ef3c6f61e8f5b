/*
 * Checks that notifications posted from several threads arrive on the main thread, with the order
 * of each posting thread kept. Two workers queue numbered posts, the main thread adds a last one,
 * and nothing is heard until the main run loop turns.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PostOnMainQueue.h"
#include "platform/foundation/RunLoop.h"

using base::Notification;
using base::NotificationCenter;
using base::RunLoop;

TEST(PostOnMainQueueTest, DeliversOnTheMainThreadInTheOrderOfEachThread) {
    NotificationCenter center;
    std::vector<std::int64_t> heard;
    bool offMain = false;
    const base::Connection connection = center.addObserver("Tick", [&](const Notification& n) {
        offMain |= !base::DispatchQueue::isMainThread();
        heard.push_back(n.object.integerValue());
    });

    constexpr int perThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // The number carries both the thread and the position: 1005 is post 5 of thread 1,
            // taken apart again below by dividing by 1000.
            for (int i = 0; i < perThread; ++i) base::postOnMainQueue({"Tick", t * 1000 + i, {}}, &center);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(heard.empty()) << "nothing is delivered on the posting threads";

    base::postOnMainQueue({"Tick", 5000, {}}, &center);
    EXPECT_TRUE(heard.empty()) << "a post from the main thread waits its turn too";
    // Two times 200 worker posts and the one from here make 401. The last, 5000, divides to 5 and
    // so counts for neither thread.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return heard.size() == 2 * perThread + 1; }, 10));
    EXPECT_FALSE(offMain);
    EXPECT_EQ(heard.back(), 5000) << "it did not overtake the posts queued before it";
    for (int t = 0; t < 2; ++t) {
        std::vector<std::int64_t> mine;
        for (std::int64_t n : heard) {
            if (n / 1000 == t) mine.push_back(n % 1000);
        }
        ASSERT_EQ(mine.size(), static_cast<std::size_t>(perThread));
        for (int i = 0; i < perThread; ++i) EXPECT_EQ(mine[static_cast<std::size_t>(i)], i);
    }
}
