/*
 * Exercises key-value observation with a small model and an observer that writes down what it is
 * told. A change travels from the model's setter, or from will and did calls made by a test, to
 * observeValueForKey on the registered observer. The returned Connection decides how long that
 * lasts, so the tests disconnect, drop, move and outlive it. Observers are declared before the
 * connections that involve them, so on leaving a test the connection is destroyed first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/Observable.h"

using base::Array;
using base::Change;
using base::ChangeKind;
using base::Observable;
using base::Value;

namespace {

class Model : public Observable {
public:
    std::string className() const override { return "Model"; }
    Value valueForKey(std::string_view key) const override {
        if (key == "width") return width;
        if (key == "items") return items;
        return {};
    }
    // The write has to sit between the two calls: the old value is what valueForKey gives before
    // it, the new value what it gives after.
    void setWidth(double w) {
        willChangeValueForKey("width");
        width = w;
        didChangeValueForKey("width");
    }
    double width = 1;
    Array items;
};

struct Recorder : base::KeyValueObserver {
    void observeValueForKey(const std::string& key, Observable&, const Change& change, void* context) override {
        keys.push_back(key);
        changes.push_back(change);
        contexts.push_back(context);
    }
    std::vector<std::string> keys;
    std::vector<Change> changes;
    std::vector<void*> contexts;
};

}  // namespace

TEST(ObservableTest, SetterReportsOldAndNewValuesWithTheContext) {
    auto model = std::make_shared<Model>();
    Recorder recorder;
    int context = 0;
    base::Connection connection = model->addObserver(&recorder, "width", &context);
    model->setWidth(3);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].oldValue, Value(1.0));
    EXPECT_EQ(recorder.changes[0].newValue, Value(3.0));
    EXPECT_EQ(recorder.contexts[0], &context);

    connection.disconnect();
    model->setWidth(4);
    EXPECT_EQ(recorder.changes.size(), 1u);
}

TEST(ObservableTest, NestedBracketsAnnounceOnceWhenTheOutermostCloses) {
    auto model = std::make_shared<Model>();
    Recorder recorder;
    const base::Connection connection = model->addObserver(&recorder, "width");
    model->willChangeValueForKey("width");
    // The setter's own brackets nest inside the open one, so neither the 2 nor the 5 is announced
    // here. The single change at the end runs from 1 to 5, and the 2 in between is not reported.
    model->setWidth(2);
    model->setWidth(5);
    EXPECT_TRUE(recorder.changes.empty());
    model->didChangeValueForKey("width");
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].oldValue, Value(1.0));
    EXPECT_EQ(recorder.changes[0].newValue, Value(5.0));
}

TEST(ObservableTest, IndexedChangesCarryTheAffectedElements) {
    auto model = std::make_shared<Model>();
    model->items = {"a", "b", "c"};
    Recorder recorder;
    const base::Connection connection = model->addObserver(&recorder, "items");

    // Insertion indexes refer to the array after the change: "x" lands at 1, giving a, x, b, c.
    // Removal indexes refer to the array before it, so {0, 3} names "a" and "c" and leaves x, b.
    model->willChange(ChangeKind::Insertion, {1}, "items");
    model->items.insert(model->items.begin() + 1, "x");
    model->didChange(ChangeKind::Insertion, {1}, "items");

    model->willChange(ChangeKind::Removal, {0, 3}, "items");
    model->items = {"x", "b"};
    model->didChange(ChangeKind::Removal, {0, 3}, "items");

    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].kind, ChangeKind::Insertion);
    EXPECT_EQ(recorder.changes[0].newValue, Value(Array{"x"}));
    EXPECT_TRUE(recorder.changes[0].oldValue.isNil());
    EXPECT_EQ(recorder.changes[1].kind, ChangeKind::Removal);
    EXPECT_EQ(recorder.changes[1].oldValue, Value(Array{"a", "c"}));
    EXPECT_EQ(recorder.changes[1].indexes, (std::vector<std::size_t>{0, 3}));
}

TEST(ObservableTest, ObserverRemovedDuringANotificationIsNotCalledAfterwards) {
    auto model = std::make_shared<Model>();
    struct Remover : base::KeyValueObserver {
        base::Connection* other = nullptr;
        void observeValueForKey(const std::string&, Observable&, const Change&, void*) override { other->disconnect(); }
    } remover;
    Recorder recorder;
    const base::Connection first = model->addObserver(&remover, "width");
    base::Connection second = model->addObserver(&recorder, "width");
    // This must be set before the first change, since the remover dereferences it when notified.
    // The remover was registered first, so it cuts off the recorder before the recorder's turn
    // comes.
    remover.other = &second;
    model->setWidth(9);
    EXPECT_TRUE(recorder.changes.empty());
}

TEST(ObservableTest, AConnectionEndsTheObservationWhenDroppedAndKeepsItWhenMoved) {
    auto model = std::make_shared<Model>();
    Recorder recorder;
    std::vector<base::Connection> held;
    {
        base::Connection connection = model->addObserver(&recorder, "width");
        // After the move, the end of the scope destroys an emptied connection, which must not end
        // the observation now held by the vector.
        held.push_back(std::move(connection));
    }
    EXPECT_TRUE(model->hasObservers("width"));
    model->setWidth(2);
    EXPECT_EQ(recorder.changes.size(), 1u);
    held.clear();
    EXPECT_FALSE(model->hasObservers("width"));
    model->setWidth(3);
    EXPECT_EQ(recorder.changes.size(), 1u);
    EXPECT_FALSE(model->addObserver(nullptr, "width").connected());
}

TEST(ObservableTest, AConnectionMayOutliveTheObjectItObserves) {
    Recorder recorder;
    base::Connection connection;
    {
        auto model = std::make_shared<Model>();
        connection = model->addObserver(&recorder, "width");
        EXPECT_TRUE(connection.connected());
    }
    // The model died with the scope, so the connection reports itself as ended, and disconnecting
    // it once more must simply return.
    EXPECT_FALSE(connection.connected());
    connection.disconnect();
}
