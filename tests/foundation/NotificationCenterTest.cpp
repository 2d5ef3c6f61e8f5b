/*
 * Tests which observers a NotificationCenter calls, in what order, and how long a registration
 * lasts. Each test adds observers to a centre of its own, keeps the returned Connection, posts,
 * and checks what the handlers recorded. The registration lives as long as its Connection, so a
 * result that is not kept would end delivery at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

using base::Notification;
using base::NotificationCenter;
using base::Value;

namespace {

// Has no state, since the tests tell senders apart by identity alone.
class Sender : public base::Object {
public:
    std::string className() const override { return "Sender"; }
};

}  // namespace

TEST(NotificationCenterTest, DeliversByNameAndOptionalSender) {
    NotificationCenter center;
    auto a = std::make_shared<Sender>();
    auto b = std::make_shared<Sender>();
    std::vector<std::string> seen;
    base::Connection any = center.addObserver("Tick", [&](const Notification& n) { seen.push_back("any:" + n.name); });
    base::Connection fromA = center.addObserver(
        "Tick", [&](const Notification&) { seen.push_back("from-a"); }, Value(a));
    // Expected to hear "Tick" and "Other" alike, unlike the two observers above.
    const base::Connection all =
        center.addObserver("", [&](const Notification& n) { seen.push_back("all:" + n.name); });

    center.post("Tick", Value(b));
    center.post("Tick", Value(a), {{"k", 1}});
    center.post("Other");
    // Within one post the handlers run in the order they were added. The post from b gives two
    // entries, the one from a gives three, and "Other" gives one.
    EXPECT_EQ(seen, (std::vector<std::string>{"any:Tick", "all:Tick", "any:Tick", "from-a", "all:Tick", "all:Other"}));

    seen.clear();
    any.disconnect();
    fromA.disconnect();
    center.post("Tick", Value(a));
    EXPECT_EQ(seen, (std::vector<std::string>{"all:Tick"}));
}

TEST(NotificationCenterTest, CarriesPayloadAndUserInfo) {
    NotificationCenter center;
    // Starts at a value that no post carries, so a handler that never ran would be noticed.
    double progress = -1;
    int count = 0;
    base::Connection connection = center.addObserver("ProgressTickNotification", [&](const Notification& n) {
        progress = n.object.doubleValue();
        count = static_cast<int>(n.userInfo.size());
    });
    center.post("ProgressTickNotification", 0.25, {{"a", 1}, {"b", 2}});
    EXPECT_DOUBLE_EQ(progress, 0.25);
    EXPECT_EQ(count, 2);
    connection.disconnect();
    center.post("ProgressTickNotification", 0.5);
    EXPECT_DOUBLE_EQ(progress, 0.25);
}

TEST(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalled) {
    NotificationCenter center;
    int second = 0;
    base::Connection secondConnection;
    // Captures secondConnection by reference, because it is filled only on the next line. The
    // first handler runs before the second, so the post must check again that an observer is still
    // connected before calling it.
    const base::Connection first = center.addObserver("N", [&](const Notification&) { secondConnection.disconnect(); });
    secondConnection = center.addObserver("N", [&](const Notification&) { ++second; });
    center.post("N");
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenterTest, ObservingASenderDoesNotKeepItAlive) {
    NotificationCenter center;
    auto sender = std::make_shared<Sender>();
    std::weak_ptr<Sender> watch = sender;
    int calls = 0;
    const base::Connection connection = center.addObserver(
        "N", [&](const Notification&) { ++calls; }, Value(sender));
    center.post("N", Value(sender));
    sender.reset();
    // The sender has already been used in a post, so neither the observer's filter nor that
    // finished post may still hold it.
    EXPECT_TRUE(watch.expired());
    center.post("N");
    center.post("N", Value(std::make_shared<Sender>()));
    // Only the first post counts. Once its sender is gone the filter must match nothing, neither a
    // post without a sender nor one from a new Sender.
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, AConnectionEndsDeliveryWhenDroppedAndKeepsItWhenMoved) {
    NotificationCenter center;
    int calls = 0;
    std::vector<base::Connection> held;
    {
        base::Connection connection = center.addObserver("N", [&](const Notification&) { ++calls; });
        EXPECT_TRUE(connection.connected());
        held.push_back(std::move(connection));
        // The moved-from connection is destroyed at the end of this block, and that must not end
        // the delivery now held in the vector.
        EXPECT_FALSE(connection.connected());
    }
    center.post("N");
    EXPECT_EQ(calls, 1);
    // Assigning over a connection ends the one it held.
    held.front() = center.addObserver("N", [&](const Notification&) { calls += 10; });
    center.post("N");
    // The sum is 1 + 10; 12 would mean that the replaced handler had still been called.
    EXPECT_EQ(calls, 11);
    held.clear();
    center.post("N");
    EXPECT_EQ(calls, 11);
}

TEST(NotificationCenterTest, AConnectionMayOutliveItsCentre) {
    base::Connection connection;
    {
        NotificationCenter center;
        connection = center.addObserver("N", [](const Notification&) {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect();  // finds nothing to remove, and does not touch the centre
}

TEST(NotificationCenterTest, ConnectionsMayBeDroppedOnOtherThreadsWhilePostsGoOn) {
    NotificationCenter center;
    std::atomic<bool> done = false;
    std::thread poster([&] {
        while (!done) center.post("N");
    });
    // Atomic because the handlers run on the posting thread. How many calls arrive depends on
    // timing, so no number is expected.
    std::atomic<int> calls = 0;
    for (int i = 0; i < 200; ++i) {
        base::Connection connection = center.addObserver("N", [&](const Notification&) { ++calls; });
    }
    // Must come before join, or the posting loop would never end. After the join no handler is
    // running, so the count can be compared.
    done = true;
    poster.join();
    const int after = calls;
    center.post("N");
    EXPECT_EQ(calls, after);
}
