/*
 * Checks the behaviour shared by shape items: defaults, rounding, locking, undo, colours and
 * gradients, dictionary form, labels, hit testing, observers, connections and reloading. Items are
 * made in the fixture's current document, and their changes are recorded in its undo history. Each
 * inEvent call stands for one pass of the event loop and closes one undo step, so the tests place
 * their edits in separate calls and then count steps by what a single undo takes back. An item
 * whose creation is undone becomes deleted, which the tests use as the sign that no later step was
 * registered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ZNItemConnection.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNStyle.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;
using base::Value;

namespace {

using ItemTest = ItemsTest;
using ItemDeathTest = ItemsTest;

// Once set as an item's fill, the gradient takes over the item's alpha, so the alpha given here
// does not survive setStyle.
std::shared_ptr<ZNGradient> enabledGradient(float alpha) {
    auto gradient = std::make_shared<ZNGradient>(nullptr);
    gradient->setEnabled(true);
    gradient->setAlpha(alpha);
    return gradient;
}

// A stand-in for a connection: an item with two ends that counts its updates.
class TestConnection : public ZNShapeModelObject, public ZNItemConnection {
public:
    // The ends are plain pointers that keep nothing alive, so the items must outlive the
    // connection's use.
    TestConnection(ZNShapeModelObject* from, ZNShapeModelObject* to) : _from(from), _to(to) {}
    ZNShapeModelObject* obj1() const override { return _from; }
    ZNShapeModelObject* obj2() const override { return _to; }
    void update() override { ++updates; }
    int updates = 0;

private:
    ZNShapeModelObject* _from;
    ZNShapeModelObject* _to;
};

}  // namespace

TEST_F(ItemTest, ANewItemTakesTheDefaultsAndUndoingItsCreationDeletesIt) {
    // Differs from the usual default of 3, which shows that the item reads the current default
    // when it is made.
    MainObject::sharedMainObject().setLineWidth(5.0f);
    ZNShapeModelObjectPtr item;
    inEvent([&] { item = ZNShapeModelObject::createWithPoints(nullptr); });
    ASSERT_TRUE(item);
    EXPECT_EQ(document->items.size(), 1u);
    EXPECT_EQ(item->position(), geom::Point());
    EXPECT_EQ(item->scale(), 1.0f);
    EXPECT_EQ(item->zPosition(), 1.0f);
    EXPECT_EQ(item->lineWidth(), 5.0f);
    EXPECT_EQ(item->fontName(), std::optional<std::string>("Helvetica"));
    EXPECT_FLOAT_EQ(item->fillAlpha(), MainObject::sharedMainObject().fillColor().alpha());
    ASSERT_TRUE(item->style());
    // A new item has a style object, but one without a fill; its colour comes from the item
    // itself.
    EXPECT_FALSE(item->style()->fill());

    undo().undo();
    // The item is marked as deleted, not destroyed, and the pointer held here stays usable.
    EXPECT_TRUE(item->deleted());
}

TEST_F(ItemDeathTest, AnItemChangedOffTheDocumentsThreadStopsTheProgram) {
#if !SKEMO_THREAD_CHECKS
    GTEST_SKIP() << "built without thread checks";
#endif
    // The threadsafe style runs the test program afresh for the death check instead of only
    // forking it, which matters because the checked statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    ASSERT_TRUE(item);
    // Joining at once keeps the captured references valid for as long as the worker runs.
    const auto onWorker = [](const std::function<void()>& call) { std::thread(call).join(); };
    EXPECT_DEATH(
        onWorker([&] {
            item->setPosition({40, 40});
        }),
        "the change of the item key \"position\" ran on thread .*, off the thread that holds the open document");
    EXPECT_DEATH(onWorker([&] { item->setHidden(true); }), "setHidden.*off the thread that holds the open document");
    item->setPosition({40, 40});  // on the main thread, which holds the document
    EXPECT_EQ(item->position(), geom::Point(40, 40));
}

TEST_F(ItemTest, NoItemIsMadeWithoutAnOpenDocument) {
    // Both factories answer with null instead of making an item that belongs to no document.
    ItemDocument::setCurrent(nullptr);
    EXPECT_FALSE(ZNShapeModelObject::createWithPoints(nullptr));
    EXPECT_FALSE(ZNShapePolygonModel::createWithObject(base::DictionarySource(base::Dictionary{})));
}

TEST_F(ItemTest, PositionsAreRoundedToWholeNumbersBeforeTheyAreCompared) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    item->setPosition({10.0f, 21.0f});
    struct Case {
        geom::Point given;
        geom::Point expected;
    };
    // Halves round away from zero: 20.5 gives 21, 0.5 gives 1 and -2.5 gives -3. In the first case
    // the rounded point equals the current one, although the given numbers differ.
    for (const Case& c : {Case{{10.4f, 20.5f}, {10.0f, 21.0f}}, Case{{10.6f, 20.5f}, {11.0f, 21.0f}},
                          Case{{-2.5f, 0.5f}, {-3.0f, 1.0f}}}) {
        // Starts each case from the same point, so that the result of the case before it has no
        // influence.
        item->setPosition({10.0f, 21.0f});
        item->setPosition(c.given);
        EXPECT_EQ(item->position(), c.expected) << c.given.x << ", " << c.given.y;
    }
    // The string form follows the last case and carries the rounded numbers.
    EXPECT_EQ(item->positionAsString(), std::optional<std::string>("{-3, 1}"));
}

TEST_F(ItemTest, RotationsWrapAboveAFullTurnAndAnEqualAngleIsIgnored) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    struct Case {
        float given;
        float expected;
    };
    // 7 exceeds a full turn and loses one, leaving about 0.717. A negative angle is kept as it is,
    // and exactly one full turn becomes 0.
    for (const Case& c : {Case{7.0f, 7.0f - 6.2831855f}, Case{-1.0f, -1.0f}, Case{6.2831855f, 0.0f}}) {
        item->setRotation(c.given);
        EXPECT_NEAR(item->rotation(), c.expected, 1e-6) << c.given;
    }
    // The last case left the angle at 0, so the first of these two calls is a real change and the
    // second is not. Had the second registered a step, the single undo would leave the angle at
    // -1.
    inEvent([&] { item->setRotation(-1.0f); });
    inEvent([&] { item->setRotation(-1.0f); });
    undo().undo();
    EXPECT_NEAR(item->rotation(), 0.0f, 1e-6);  // the repeated angle was no step of its own
}

TEST_F(ItemTest, ALockedItemIgnoresEditsButCanBeReordered) {
    ZNShapeModelObjectPtr item;
    inEvent([&] {
        item = ZNShapeModelObject::createWithPoints(nullptr);
        item->setLocked(true);
    });
    // Taken after the lock is set, to be compared with the colour once the edits have been
    // refused.
    const gfx::Color fill = item->fillColor();
    // Everything goes into one event, so the step's name shows which edit got through: only the z
    // position registers anything.
    inEvent([&] {
        item->setPosition({50.0f, 50.0f});
        item->setScale(2.0f);
        item->setLineWidth(9.0f);
        item->setFillColor(gfx::Color::rgb(1, 0, 0));
        item->setZPosition(4.0f);
    });
    EXPECT_EQ(item->position(), geom::Point());
    EXPECT_EQ(item->scale(), 1.0f);
    EXPECT_EQ(item->lineWidth(), 3.0f);
    EXPECT_EQ(item->fillColor(), fill);
    EXPECT_EQ(item->zPosition(), 4.0f);
    EXPECT_EQ(undo().undoActionName(), "zPosition");
    undo().undo();
    EXPECT_EQ(item->zPosition(), 1.0f);
    // The lock was set in the earlier event together with the creation, so this undo leaves it in
    // place.
    EXPECT_TRUE(item->locked());
}

TEST_F(ItemTest, APinchIsOneUndoStepAndAPinchBackToTheStartIsNone) {
    ZNShapeModelObjectPtr item;
    inEvent([&] { item = ZNShapeModelObject::createWithPoints(nullptr); });
    // From here until the matching stop, changes gather into one step even though each of them
    // arrives in its own event.
    inEvent([&] { item->startManipulation("scale"); });
    for (float s : {1.5f, 2.0f, 2.5f}) {
        inEvent([&] {
            item->setScale(s);
            // A pinch named after the scale also moves the item, here as far as (25, 25), and the
            // position has to come back in the same undo.
            item->setPosition({s * 10, s * 10});
        });
    }
    inEvent([&] { item->stopManipulation("scale"); });
    undo().undo();
    EXPECT_EQ(item->scale(), 1.0f);
    EXPECT_EQ(item->position(), geom::Point());
    EXPECT_FALSE(item->deleted());  // the creation is a step of its own, still there

    // Back where it started: nothing to undo but the creation.
    inEvent([&] { item->startManipulation("scale"); });
    // The scale leaves 1 and returns to it before the stop. The manipulation is judged by its
    // start and end values, so it leaves no step.
    inEvent([&] {
        item->setScale(3.0f);
        item->setScale(1.0f);
    });
    inEvent([&] { item->stopManipulation("scale"); });
    undo().undo();
    // The pinch left nothing behind, so this undo goes straight to the creation.
    EXPECT_TRUE(item->deleted());
}

TEST_F(ItemTest, AMoveAfterAPinchThatChangedNothingIsStillUndoable) {
    ZNShapeModelObjectPtr item;
    inEvent([&] { item = ZNShapeModelObject::createWithPoints(nullptr); });
    inEvent([&] {
        item->startManipulation("scale");
        item->stopManipulation("scale");
    });
    // Stopping the scale must end the tracking of the position too; otherwise the move below would
    // count as part of a pinch that is already over and could not be undone by itself.
    EXPECT_FALSE(item->isManipulating("position"));
    inEvent([&] { item->setPosition({30.0f, 40.0f}); });
    undo().undo();
    EXPECT_EQ(item->position(), geom::Point());
}

TEST_F(ItemTest, NothingIsRegisteredWhenAValueDoesNotChange) {
    ZNShapeModelObjectPtr item;
    inEvent([&] { item = ZNShapeModelObject::createWithPoints(nullptr); });
    // Each setter gets the value the item already has, so this event must close without adding a
    // step.
    inEvent([&] {
        item->setLineWidth(item->lineWidth());
        item->setZPosition(item->zPosition());
        item->setStrokeColor(item->strokeColor());
        item->setPosition(item->position());
        item->stopManipulation("position");  // a stop without a start
    });
    undo().undo();
    EXPECT_TRUE(item->deleted());  // the only step was the creation
}

TEST_F(ItemTest, AFillColourKeepsTheItemsAlphaAndReplacesAGradient) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    item->setFillAlpha(0.8f);
    auto style = std::make_shared<ZNStyle>();
    style->setFillGradient(enabledGradient(0.5f));
    item->setStyle(style);
    ASSERT_TRUE(item->style()->fillGradient());
    // Although the gradient came with 0.5, it now shows the item's 0.8.
    EXPECT_FLOAT_EQ(item->fillAlpha(), 0.8f);  // the gradient took the item's alpha

    item->setFillColor(gfx::Color::rgb(1, 0, 0));
    // The red was passed in opaque; only its colour parts are taken, and the item's alpha of 0.8
    // stays.
    EXPECT_EQ(item->fillColor(), gfx::Color::rgb(1, 0, 0, 0.8f));
    EXPECT_FALSE(item->style()->fillGradient());
    EXPECT_EQ(item->fillColorString(), stringFromColor(gfx::Color::rgb(1, 0, 0, 0.8f)));
}

TEST_F(ItemTest, FillAlphaGoesToAnEnabledGradientAndLeavesTheColour) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    item->setFillColor(gfx::Color::rgb(0, 0, 1));
    // Taken before the gradient is set, to show that the alpha change further down does not touch
    // the plain colour.
    const gfx::Color colour = item->fillColor();
    auto style = std::make_shared<ZNStyle>();
    style->setFillGradient(enabledGradient(1.0f));
    item->setStyle(style);
    // With an enabled gradient in place the alpha is written to the gradient, not to the fill
    // colour.
    item->setFillAlpha(0.3f);
    EXPECT_FLOAT_EQ(item->style()->fillGradient()->alpha(), 0.3f);
    EXPECT_EQ(item->fillColor(), colour);
}

TEST_F(ItemTest, TheDictionaryFormCarriesNullsAndAppliesBackWithoutUndo) {
    ZNShapeModelObjectPtr item;
    inEvent([&] { item = ZNShapeModelObject::createWithPoints(nullptr); });
    const base::Dictionary form = item->dictionaryRepresentation();
    EXPECT_EQ(form.size(), 19u);
    // An unset value is present as nil instead of being left out, so applying the form can also
    // clear a label.
    EXPECT_TRUE(form.at("innerText").isNil());
    EXPECT_EQ(form.at("className"), Value("ZNShapeModelObject"));

    base::Dictionary changed = form;
    changed["position"] = pointValue({70.0f, 80.0f});
    changed["lineWidth"] = Value(8.0f);
    // Applying a form bypasses the undo history, so even inside an event of its own it adds no
    // step.
    inEvent([&] { item->applyPropertiesFromDictionary(changed); });
    EXPECT_EQ(item->position(), geom::Point(70.0f, 80.0f));
    EXPECT_EQ(item->lineWidth(), 8.0f);
    EXPECT_FALSE(item->innerText());
    undo().undo();
    EXPECT_TRUE(item->deleted());  // applying registered nothing
}

TEST_F(ItemTest, ACopyTakesItsFillAlphaFromAnEnabledGradient) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    item->setFillColor(gfx::Color::rgb(0, 1, 0));
    auto style = std::make_shared<ZNStyle>();
    style->setFillGradient(enabledGradient(0.25f));
    item->setStyle(style);
    // Setting the style replaced the gradient's 0.25 with the item's alpha, so it is written again
    // here, directly on the item's own gradient.
    item->style()->fillGradient()->setAlpha(0.25f);
    // The colour must differ from the gradient beforehand, or the checks on the copy would prove
    // nothing.
    ASSERT_NE(item->fillColor().alpha(), 0.25f);

    auto copy = ZNShapeModelObject::createWithObject(*item);
    EXPECT_FLOAT_EQ(copy->fillAlpha(), 0.25f);
    // The copy's plain colour takes on the gradient's alpha as well, unlike the colour of the item
    // it was copied from.
    EXPECT_FLOAT_EQ(copy->fillColor().alpha(), 0.25f);
}

TEST_F(ItemTest, KeyValueWritesIgnoreUnknownKeysAndNilNumbers) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    item->setDashStyle(3);
    // Nil is no number, so the line width keeps its default of 3.
    item->setValueForKey(Value(), "lineWidth");
    item->setValueForKey(Value(5), "noSuchKey");
    EXPECT_EQ(item->lineWidth(), 3.0f);
    EXPECT_TRUE(item->valueForKey("noSuchKey").isNil());
    // The dash style is the exception: nil resets it from 3 to 0.
    item->setValueForKey(Value(), "dashStyle");
    EXPECT_EQ(item->dashStyle(), 0u);
}

TEST_F(ItemTest, ASmallItemIsHitAnywhereInItsFrame) {
    auto item = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource({100, 100}, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, true)));
    // The frame is the 24-point square grown by half the line width of 3.
    EXPECT_EQ(item->frame(), geom::Rect(86.5f, 86.5f, 27, 27));
    // The drawn square covers only 95 to 105. This point lies well outside it but within the
    // enlarged frame, which starts at 86.5.
    EXPECT_TRUE(item->hitTestForPoint({87, 87}));
    EXPECT_FALSE(item->hitTestForPoint({80, 80}));
    // A hidden item is not hit even at its centre.
    item->setHidden(true);
    EXPECT_FALSE(item->hitTestForPoint({100, 100}));
}

TEST_F(ItemTest, AnEmptyLabelIsMeasuredAsOneLetterAcrossTheFrame) {
    auto item = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource({200, 200}, {{-50, -20}, {50, -20}, {50, 20}, {-50, 20}}, true)));
    // An empty string is a label without text, unlike nullopt, which means that there is no label
    // at all.
    item->setInnerText(std::string());
    EXPECT_GE(item->textSize().width, item->frame().width() - 10);
    EXPECT_GT(item->textSize().height, 0.0f);
    EXPECT_EQ(item->textFrame().midX(), item->frame().midX());

    item->setInnerText(std::string("one\ntwo"));
    // Two lines must measure clearly more than one line of the font size, which shows that the
    // line break is obeyed.
    EXPECT_GT(item->textSize().height, 1.5f * item->fontSize());
    item->setInnerText(std::nullopt);
    // Without a label the text frame shrinks to an empty rectangle at the item's position.
    EXPECT_EQ(item->textFrame(), geom::Rect(item->position(), {}));
}

TEST_F(ItemTest, PerAxisScalingLastsUntilTheNextMove) {
    auto item = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource({0, 0}, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, true)));
    item->setScaleXY({2.0f, 1.0f});
    // The item keeps a single scale, here the 2 of the x axis; the separate y factor lives only in
    // the current path.
    EXPECT_EQ(item->scale(), 2.0f);
    EXPECT_EQ(item->path()->pathBoundingBox(), geom::Rect(-100, -50, 200, 100));
    item->setPosition({10.0f, 0.0f});
    // The move rebuilds the path from the single scale of 2, so the 100-point square becomes 200
    // by 200 around (10, 0) and the flatter shape is lost.
    EXPECT_EQ(item->path()->pathBoundingBox(), geom::Rect(-90, -100, 200, 200));
}

TEST_F(ItemTest, ChangesAreAnnouncedOncePerKey) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    struct Recorder : base::KeyValueObserver {
        std::vector<std::string> keys;
        void observeValueForKey(const std::string& key, base::Observable&, const base::Change&, void*) override {
            keys.push_back(key);
        }
    } recorder;
    std::vector<base::Connection> connections;
    for (const char* key : {"position", "frame", "lineWidth"}) connections.push_back(item->addObserver(&recorder, key));
    item->setPosition({5, 5});
    item->setLineWidth(1.0f);
    // Both changes alter the frame, and the frame is announced before the key that was set. Each
    // setter yields exactly these two entries.
    EXPECT_EQ(recorder.keys, (std::vector<std::string>{"frame", "position", "frame", "lineWidth"}));
    // Ends the observation while the recorder and the item are both still alive.
    connections.clear();
}

TEST_F(ItemTest, AConnectionBetweenTheSameItemsIsListedOnce) {
    auto a = ZNShapeModelObject::createWithPoints(nullptr);
    auto b = ZNShapeModelObject::createWithPoints(nullptr);
    auto ab = std::make_shared<TestConnection>(a.get(), b.get());
    auto ba = std::make_shared<TestConnection>(b.get(), a.get());
    base::Dictionary info;
    EXPECT_TRUE(a->addConnection(ab, &info));
    EXPECT_EQ(info["connection"].asObject(), ab);
    // The ends count without regard to direction, so b to a is the same connection as a to b. The
    // refused call hands back the one already listed.
    EXPECT_FALSE(a->addConnection(ba, &info));
    EXPECT_EQ(info["connection"].asObject(), ab);
    EXPECT_FALSE(a->addConnection(nullptr, &info));
    EXPECT_FALSE(a->addConnection(b, nullptr));  // an item that is no connection

    a->setPosition({10, 10});
    // Moving an item updates its listed connection once.
    EXPECT_EQ(ab->updates, 1);
    // Removal goes by the object, not by its ends: the reversed connection was never listed, so
    // the real one stays.
    a->removeConnection(ba.get());
    EXPECT_EQ(a->connections().size(), 1u);
    a->removeConnection(ab.get());
    EXPECT_TRUE(a->connections().empty());
}

TEST_F(ItemTest, BecomingVisiblePostsTheHiddenStateNotification) {
    auto item = ZNShapeModelObject::createWithPoints(nullptr);
    int posts = 0;
    base::Connection connection = base::NotificationCenter::defaultCenter().addObserver(
        ItemHiddenStateChangeNotification, [&](const base::Notification& n) {
            EXPECT_EQ(n.object.asObject(), item);
            ++posts;
        });
    item->setHidden(true);
    item->setHidden(true);
    // Hiding posts nothing; only the change from hidden to visible does, and a repeated call is no
    // change.
    EXPECT_EQ(posts, 0);
    item->setHidden(false);
    item->setHidden(false);
    EXPECT_EQ(posts, 1);
    connection.disconnect();
}

TEST_F(ItemTest, ALoadedItemFallsBackToTheDefaultColoursAndKeepsItsLock) {
    auto item = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource({40, 60}, {{-10, -10}, {10, -10}, {0, 10}}, true)));
    item->setStrokeColor(gfx::Color::rgb(1, 0, 0));
    item->setLocked(true);
    auto loaded = reload(item);
    EXPECT_EQ(loaded->strokeColor(), gfx::Color::rgb(1, 0, 0));
    EXPECT_TRUE(loaded->locked());
    EXPECT_EQ(loaded->position(), geom::Point(40, 60));
    EXPECT_EQ(loaded->frame(), item->frame());

    // Stored values are written past the lock, which is still on, so a damaged record can be set
    // up here: one colour missing and one that cannot be parsed.
    item->setStoredValue(Value(), "strokeColorString");
    item->setStoredValue(Value("{not a colour}"), "fillColorString");
    auto fallback = reload(item);
    EXPECT_EQ(fallback->strokeColor(), MainObject::sharedMainObject().strokeColor());
    EXPECT_EQ(fallback->fillColor(), MainObject::sharedMainObject().fillColor());
}

TEST_F(ItemTest, ALabelIsCutAfterItsMaximumLengthWhenSetOrLoaded) {
    constexpr std::size_t kMax = skemo::ZNShapeModelObject::maximumLabelLength;
    auto item = ZNShapePolygonModel::createWithObject(
        base::DictionarySource(shapeSource({100, 100}, {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}}, true)));
    // A label of a million characters, each two bytes: it is laid out as its first kMax characters only.
    std::string huge;
    for (int i = 0; i < 1'000'000; ++i) huge += "\xC3\xA9";
    item->setInnerText(huge);
    ASSERT_TRUE(item->innerText());
    // The limit counts characters, not bytes: kMax characters of two bytes each.
    EXPECT_EQ(item->innerText()->size(), 2 * kMax);
    EXPECT_LT(item->textFrame().width(), 1e6f);

    // A stored label (a file from elsewhere) is cut the same way as it is read back; one at the bound stays whole.
    auto loaded = ZNShapePolygonModel::makeObjectOfClass("ZNShapePolygonModel");
    // Writes the stored value directly, as loading does, so the setter's own cut is not involved;
    // reading the label back must still give kMax characters.
    loaded->setStoredValue(Value(std::string(kMax + 7, 'x')), "innerText");
    EXPECT_EQ(loaded->innerText(), std::string(kMax, 'x'));
    // The last character takes four bytes but counts as one, so the label is exactly kMax long and
    // stays whole: kMax - 1 + 4 = kMax + 3 bytes.
    item->setInnerText(std::string(kMax - 1, 'x') + "\xF0\x9F\x98\x80");
    EXPECT_EQ(item->innerText()->size(), kMax + 3);
}
