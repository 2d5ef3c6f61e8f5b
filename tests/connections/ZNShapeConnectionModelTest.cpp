/*
 * Checks a connection between two square items through its whole life: creation, routing,
 * rerouting when an end changes, undo, locking, copying, reloading, deletion and reset. A
 * connection holds the IDs of its ends apart from the end objects themselves, and it has a path
 * only after it has been given both objects and updated. Most tests start from two level squares,
 * attach a connection to both and update it once; from then on, changes to an end or to the style
 * must reroute it with no further call. Expected positions follow from the squares' centres and
 * half sides.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapePolygonModel.h"
#include "tests/support/ItemsFixture.h"

using skemo::ZNShapeConnectionModel;
using skemo::ZNShapeModelObjectPtr;

namespace {

class ConnectionModelTest : public ItemsTest {
protected:
    // A square item of side 100 centred on the point, with an ID.
    ZNShapeModelObjectPtr square(geom::Point centre, std::uint32_t ID) {
        auto item = skemo::ZNShapePolygonModel::createWithObject(
            base::DictionarySource(shapeSource(centre, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, true)));
        item->setID(ID);
        return item;
    }

    // A connection attached to both ends and routed, as the editor attaches one.
    std::shared_ptr<ZNShapeConnectionModel> connect(const ZNShapeModelObjectPtr& a, const ZNShapeModelObjectPtr& b) {
        auto connection = ZNShapeConnectionModel::createWithObj1(a, b);
        a->addConnection(connection, nullptr);
        b->addConnection(connection, nullptr);
        connection->update();
        return connection;
    }

    void SetUp() override {
        ItemsTest::SetUp();
        a = square({50, 50}, 1);
        b = square({350, 50}, 2);
        // Clears whatever making the squares may have registered, so that each test begins with an
        // empty undo stack.
        undo().removeAllActions();
    }

    ZNShapeModelObjectPtr a, b;
};

}  // namespace

TEST_F(ConnectionModelTest, NewConnectionTakesTheDefaultsAndRoutesOnlyWhenUpdated) {
    auto& main = skemo::MainObject::sharedMainObject();
    // Set before the connection is created, since a new connection reads its tail style from the
    // shared main object at that point.
    main.setTailArrowStyle(3);
    auto connection = ZNShapeConnectionModel::createWithObj1(a, b);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->shapeType(), 11u);
    EXPECT_EQ(connection->obj1ID(), 1u);
    EXPECT_EQ(connection->obj2ID(), 2u);
    EXPECT_EQ(connection->connectionStyle(), 1u);
    EXPECT_EQ(connection->headArrowStyle(), 1u);
    EXPECT_EQ(connection->tailArrowStyle(), 3u);
    EXPECT_FALSE(connection->draggable());
    EXPECT_TRUE(connection->textRotatesWithShape());
    EXPECT_EQ(connection->innerText(), std::optional<std::string>(""));
    // Creation alone leaves the paths empty; the same getters must be filled after the update
    // below.
    EXPECT_FALSE(connection->path());
    EXPECT_FALSE(connection->headArrowPath());
    EXPECT_GE(document->commits, 1);

    connection->update();
    ASSERT_TRUE(connection->path());
    // The position is the midpoint between the two centres: (50 + 350) / 2 = 200 across, and 50
    // down.
    EXPECT_EQ(connection->position(), (geom::Point{200, 50}));
    EXPECT_FLOAT_EQ(connection->scale(), 3.0f);
    EXPECT_TRUE(connection->headArrowPath());
    EXPECT_TRUE(connection->tailArrowPath());
    EXPECT_TRUE(connection->hitTestForPoint({200, 60}));
    EXPECT_FALSE(connection->frame().isEmpty());
    // An empty label is framed as if it held one letter.
    EXPECT_GT(connection->textFrame().width(), 10.0f);
    EXPECT_NE(connection->description().find("<ZNShapeConnectionModel obj1:0x"), std::string::npos);
}

TEST_F(ConnectionModelTest, MovingScalingAndTurningAnEndReroutesItsConnections) {
    auto connection = connect(a, b);
    const geom::Rect before = connection->frame();
    // There is no call to update here or below: the setters of the item must reroute the
    // connection by themselves.
    b->setPosition({350, 300});
    EXPECT_NE(connection->frame(), before);
    // The end of the route is the centre of the item, while endIntersection, used below, is where
    // the route crosses its outline.
    EXPECT_EQ(connection->route().end(), (geom::Point{350, 300}));
    EXPECT_EQ(connection->position(), (geom::Point{200, 175}));

    // Growing or turning an end moves the crossing on its outline.
    b->setPosition({350, 50});
    EXPECT_FLOAT_EQ(connection->route().endIntersection().x, 300.0f);
    b->setScale(2.0f);
    // The half side doubles from 50 to 100, so the crossing moves from 350 - 50 = 300 to 350 - 100
    // = 250.
    EXPECT_FLOAT_EQ(connection->route().endIntersection().x, 250.0f);
    b->setRotation(0.7853982f);
    // An eighth of a turn points a corner at the other item. The corner is half a diagonal from
    // the centre, 100 times the root of 2 or about 141.4, so the crossing falls near 208.6.
    EXPECT_NEAR(connection->route().endIntersection().x, 350.0f - 100.0f * std::sqrt(2.0f), 0.01f);
}

TEST_F(ConnectionModelTest, UndoingAStyleChangeReroutes) {
    // Level items give a straight arc in the default style, so the second item is moved off level
    // before the styles are compared.
    b->setPosition({400, 300});
    auto connection = connect(a, b);
    // Copied by value, because the path held by the connection changes when the style does.
    const gfx::Path arc = *connection->path();
    inEvent([&] { connection->setConnectionStyle(2); });
    EXPECT_EQ(connection->internalConnectionStyle(), 2u);
    EXPECT_NE(*connection->path(), arc);
    EXPECT_EQ(undo().undoActionName(), "connectionStyle");
    undo().undo();
    EXPECT_EQ(connection->connectionStyle(), 1u);
    EXPECT_EQ(connection->internalConnectionStyle(), 1u);
    // Undo must bring back the drawn path as well as the style number, again without an explicit
    // update.
    EXPECT_EQ(*connection->path(), arc);
}

TEST_F(ConnectionModelTest, SettersRefuseUnchangedValuesAndLockedConnectionsAllowOnlyInversion) {
    auto connection = connect(a, b);
    // Each value differs from the connection's starting one (style 1, fillet 0, head 1, tail 0),
    // so the changed check is false until the setter has really worked. The same table runs twice,
    // first locked and then unlocked.
    const struct {
        const char* name;
        std::function<void()> set;
        std::function<bool()> changed;
    } setters[] = {
        {"style", [&] { connection->setConnectionStyle(0); }, [&] { return connection->connectionStyle() == 0; }},
        {"fillet", [&] { connection->setFilletRadius(40); }, [&] { return connection->filletRadius() == 40; }},
        {"head", [&] { connection->setHeadArrowStyle(4); }, [&] { return connection->headArrowStyle() == 4; }},
        {"tail", [&] { connection->setTailArrowStyle(2); }, [&] { return connection->tailArrowStyle() == 2; }},
    };

    // The same value again registers nothing.
    undo().removeAllActions();
    inEvent([&] {
        connection->setConnectionStyle(1);
        connection->setFilletRadius(0);
        connection->setHeadArrowStyle(1);
        connection->setTailArrowStyle(0);
        connection->setConnectionInverted(false);
        // Line widths of zero or less must leave the undo stack alone too.
        connection->setLineWidth(0);
        connection->setLineWidth(-2);
    });
    EXPECT_FALSE(undo().canUndo());

    connection->setLocked(true);
    // Cleared after locking, so that an action registered by the lock itself cannot be mistaken
    // for one from the setters.
    undo().removeAllActions();
    for (const auto& s : setters) {
        inEvent(s.set);
        EXPECT_FALSE(s.changed()) << s.name;
    }
    EXPECT_FALSE(undo().canUndo());
    // Inversion is the one change let through while locked, and it must also reach the stored
    // value and the undo stack.
    inEvent([&] { connection->setConnectionInverted(true); });
    EXPECT_TRUE(connection->connectionInverted());
    EXPECT_EQ(connection->storedValue("inverted").boolValue(), true);
    EXPECT_EQ(undo().undoActionName(), "inverted");

    connection->setLocked(false);
    // With the lock off the same calls take effect, which shows that the lock was what refused
    // them.
    for (const auto& s : setters) {
        inEvent(s.set);
        EXPECT_TRUE(s.changed()) << s.name;
    }
}

TEST_F(ConnectionModelTest, DictionaryFormAndCopy) {
    auto connection = connect(a, b);
    connection->setConnectionStyle(3);
    connection->setFilletRadius(25);
    connection->setConnectionInverted(true);
    base::Dictionary form = connection->dictionaryRepresentation();
    EXPECT_EQ(form.at("obj1ID").integerValue(), 1);
    EXPECT_EQ(form.at("connectionStyle").integerValue(), 3);
    EXPECT_TRUE(form.at("inverted").boolValue());
    EXPECT_EQ(skemo::pointFromValue(form.at("end")), (std::optional<geom::Point>(geom::Point{350, 50})));

    // Applying a form whose style is the null value keeps the style.
    auto other = connect(b, a);
    form["connectionStyle"] = base::Value();
    other->applyPropertiesFromDictionary(form);
    EXPECT_EQ(other->connectionStyle(), 1u);
    EXPECT_EQ(other->filletRadius(), 25.0f);
    EXPECT_EQ(other->obj1ID(), 1u);

    // A copy has the IDs and settings but no ends, and routes once it is given them.
    auto copy = ZNShapeConnectionModel::createWithObject(*connection);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->obj1ID(), 1u);
    EXPECT_EQ(copy->obj2ID(), 2u);
    EXPECT_EQ(copy->connectionStyle(), 3u);
    EXPECT_TRUE(copy->connectionInverted());
    EXPECT_EQ(copy->obj1(), nullptr);
    EXPECT_FALSE(copy->path());
    // Both ends are needed before the update, as the copy carries only their IDs. The result must
    // equal the path of the original, settings included.
    copy->setObj1(a);
    copy->setObj2(b);
    copy->update();
    ASSERT_TRUE(copy->path());
    EXPECT_EQ(*copy->path(), *connection->path());
}

TEST_F(ConnectionModelTest, ReloadedConnectionKeepsItsAttributesAndRoutesOnceAttached) {
    auto connection = connect(a, b);
    connection->setHeadArrowStyle(6);
    connection->setConnectionStyle(0);
    // The cast gives null if the reloaded item is of another type, and the assertion below then
    // stops the test before it is used.
    auto loaded = std::dynamic_pointer_cast<ZNShapeConnectionModel>(reload(connection));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->headArrowStyle(), 6u);
    EXPECT_EQ(loaded->connectionStyle(), 0u);
    EXPECT_EQ(loaded->obj2ID(), 2u);
    EXPECT_FALSE(loaded->draggable());
    // The ends are handed over by hand here before the update, and the paths must then match those
    // of the connection that was saved.
    loaded->setObj1(a);
    loaded->setObj2(b);
    loaded->update();
    EXPECT_EQ(*loaded->path(), *connection->path());
    EXPECT_EQ(*loaded->headArrowPath(), *connection->headArrowPath());
}

TEST_F(ConnectionModelTest, DeletedConnectionIsNotReroutedAndResetRearmsIt) {
    auto connection = connect(a, b);
    connection->setConnectionStyle(0);
    connection->setHeadArrowStyle(5);
    connection->setInnerText(std::string("label"));
    connection->setDeleted(true);
    const geom::Rect frame = connection->frame();
    b->setPosition({350, 400});
    // The connection is still attached to the moved item, yet being deleted must keep its old
    // frame.
    EXPECT_EQ(connection->frame(), frame);

    connection->setDeleted(false);
    undo().removeAllActions();
    // Reset puts back the default styles and the empty label without registering an undo action,
    // and it routes again from where the ends are now.
    connection->reset();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(connection->connectionStyle(), 1u);
    EXPECT_EQ(connection->headArrowStyle(), 1u);
    EXPECT_EQ(connection->innerText(), std::optional<std::string>(""));
    // The midpoint uses the move made during deletion: (50 + 400) / 2 = 225 down.
    EXPECT_EQ(connection->position(), (geom::Point{200, 225}));
    EXPECT_EQ(connection->route().end(), (geom::Point{350, 400}));
}
