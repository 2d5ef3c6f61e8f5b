/*
 * Checks that progress ticks reach notification observers through the main run loop, with values
 * and order intact. Both tests register an observer, post, then pump the main loop until the ticks
 * have come or five seconds pass.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "controls/progress/ZNProgressReport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

using skemo::ZNProgressReport;

TEST(ZNProgressReportTest, TicksFromABackgroundThreadArriveOnTheMainThreadInOrder) {
    auto& center = base::NotificationCenter::defaultCenter();
    std::vector<double> seen;
    bool allOnMain = true;
    base::Connection connection = center.addObserver(skemo::ProgressTickNotification, [&](const base::Notification& n) {
        allOnMain = allOnMain && base::DispatchQueue::isMainThread();
        seen.push_back(n.object.doubleValue());
    });

    const std::vector<float> sent = {0.05f, 0.2f, 0.23f, 0.25f, 1.0f};
    std::thread worker([&] {
        for (float p : sent) ZNProgressReport::notifyWithProgress(p);
    });
    // Joining first means a tick delivered on the worker would already be in seen, so the
    // emptiness check cannot pass by luck of timing.
    worker.join();
    // Nothing is delivered on the caller's thread: the posts wait for the main loop.
    EXPECT_TRUE(seen.empty());
    base::RunLoop::main().runUntil([&] { return seen.size() == sent.size(); }, 5.0);

    ASSERT_EQ(seen.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_FLOAT_EQ(static_cast<float>(seen[i]), sent[i]);
    EXPECT_TRUE(allOnMain);
    connection.disconnect();
}

TEST(ZNProgressReportTest, MessageVariantPostsTheSameTick) {
    auto& center = base::NotificationCenter::defaultCenter();
    int ticks = 0;
    // A tick without user info adds 1 and one with user info adds 100, so a total of 1 also shows
    // that the message is not carried in userInfo.
    base::Connection connection = center.addObserver(
        skemo::ProgressTickNotification, [&](const base::Notification& n) { ticks += n.userInfo.empty() ? 1 : 100; });
    ZNProgressReport::notifyWithProgressAndMessage(0.5f, "Loading");
    base::RunLoop::main().runUntil([&] { return ticks > 0; }, 5.0);
    EXPECT_EQ(ticks, 1);
    connection.disconnect();
}
