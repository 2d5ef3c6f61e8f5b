/*
 * Tests signals whose slots stay subscribed for as long as their Connection is held. The cases
 * cover dropping and moving a connection, and slots that disconnect or connect others while an
 * emit is running.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/foundation/Signal.h"

using base::Connection;
using base::Signal;

TEST(SignalTest, HoldingTheConnectionIsTheSubscription) {
    Signal<int> signal;
    std::vector<int> seen;
    {
        Connection c = signal.connect([&](int v) { seen.push_back(v); });
        signal.emit(1);
    }
    signal.emit(2);
    EXPECT_EQ(seen, (std::vector<int>{1}));
    EXPECT_TRUE(signal.empty());
}

TEST(SignalTest, DisconnectingDuringAnEmitStopsLaterSlotsAtOnce) {
    Signal<> signal;
    std::vector<int> order;
    // Declared ahead of the first slot, which captures it by reference and disconnects it before
    // its turn in the same emit.
    Connection second;
    Connection first = signal.connect([&] {
        order.push_back(1);
        second.disconnect();
    });
    second = signal.connect([&] { order.push_back(2); });
    signal.emit();
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST(SignalTest, SlotsConnectedDuringAnEmitWaitForTheNextOne) {
    Signal<> signal;
    int late = 0;
    std::optional<Connection> added;
    Connection c = signal.connect([&] {
        // The check on the optional limits this to one added slot, so the second emit raises the
        // count to exactly 1.
        if (!added) added.emplace(signal.connect([&] { ++late; }));
    });
    signal.emit();
    EXPECT_EQ(late, 0);
    signal.emit();
    EXPECT_EQ(late, 1);
}

TEST(SignalTest, MovedConnectionKeepsTheSubscription) {
    Signal<> signal;
    int calls = 0;
    Connection a = signal.connect([&] { ++calls; });
    Connection b = std::move(a);
    signal.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(b.connected());
}
