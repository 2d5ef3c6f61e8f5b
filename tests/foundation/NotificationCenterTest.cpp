#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/NotificationCenter.h"

using base::Notification;
using base::NotificationCenter;
using base::Value;

namespace {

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
    int owner = 0;
    center.addObserver(&owner, "Tick", [&](const Notification& n) { seen.push_back("any:" + n.name); });
    center.addObserver(
        &owner, "Tick", [&](const Notification&) { seen.push_back("from-a"); }, Value(a));
    center.addObserver(nullptr, "", [&](const Notification& n) { seen.push_back("all:" + n.name); });

    center.post("Tick", Value(b));
    center.post("Tick", Value(a), {{"k", 1}});
    center.post("Other");
    EXPECT_EQ(seen, (std::vector<std::string>{"any:Tick", "all:Tick", "any:Tick", "from-a", "all:Tick", "all:Other"}));

    seen.clear();
    center.removeObserver(&owner);
    center.post("Tick", Value(a));
    EXPECT_EQ(seen, (std::vector<std::string>{"all:Tick"}));
}

TEST(NotificationCenterTest, CarriesPayloadAndUserInfo) {
    NotificationCenter center;
    double progress = -1;
    int count = 0;
    auto token = center.addObserver(nullptr, "ProgressTickNotification", [&](const Notification& n) {
        progress = n.object.doubleValue();
        count = static_cast<int>(n.userInfo.size());
    });
    center.post("ProgressTickNotification", 0.25, {{"a", 1}, {"b", 2}});
    EXPECT_DOUBLE_EQ(progress, 0.25);
    EXPECT_EQ(count, 2);
    center.removeObserver(token);
    center.post("ProgressTickNotification", 0.5);
    EXPECT_DOUBLE_EQ(progress, 0.25);
}

TEST(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalled) {
    NotificationCenter center;
    int second = 0;
    NotificationCenter::Token secondToken = 0;
    center.addObserver(nullptr, "N", [&](const Notification&) { center.removeObserver(secondToken); });
    secondToken = center.addObserver(nullptr, "N", [&](const Notification&) { ++second; });
    center.post("N");
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenterTest, ObservingASenderDoesNotKeepItAlive) {
    NotificationCenter center;
    auto sender = std::make_shared<Sender>();
    std::weak_ptr<Sender> watch = sender;
    int calls = 0;
    center.addObserver(
        nullptr, "N", [&](const Notification&) { ++calls; }, Value(sender));
    center.post("N", Value(sender));
    sender.reset();
    EXPECT_TRUE(watch.expired());
    center.post("N");
    center.post("N", Value(std::make_shared<Sender>()));
    EXPECT_EQ(calls, 1);
}
