/*
 * Checks how a group of shapes derives its frame and position from its members and passes its own
 * changes on to them. The tests build square members of known size, group them, change the group
 * and then read the members back. Where undo matters, creation and change run in separate inEvent
 * calls, so that a single undo takes back the change and leaves the group in place. Reloading is
 * covered too, with one member rebuilt before the group and the other after it.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "model/ZNShapeGroup.h"
#include "model/ZNShapePolygonModel.h"
#include "tests/support/ItemsFixture.h"

using namespace skemo;

namespace {

class GroupTest : public ItemsTest {
protected:
    // A square item of the given side whose frame, with a line width of 0, is exactly that square.
    ZNShapeModelObjectPtr square(geom::Point centre, float side) {
        // The corners are relative to the centre: side 100 at (50, 50) covers 0 to 100 on both
        // axes.
        const float h = side / 2;
        auto item = ZNShapePolygonModel::createWithObject(
            base::DictionarySource(shapeSource(centre, {{-h, -h}, {h, -h}, {h, h}, {-h, h}}, true)));
        // A new item starts with the default line width, and half of it is added to the frame on
        // each side, which would spoil the round numbers the tests compare.
        item->setLineWidth(0.0f);
        return item;
    }
};

}  // namespace

TEST_F(GroupTest, AGroupSitsAtTheCentreOfItsMembers) {
    auto a = square({50, 50}, 100);
    auto b = square({250, 50}, 100);
    auto group = ZNShapeGroup::createWithItems({a, b});
    ASSERT_TRUE(group);
    EXPECT_EQ(group->shapeType(), 101u);
    // The members cover x from 0 to 100 and from 200 to 300, so their union is 300 by 100 with its
    // centre at (150, 50).
    EXPECT_EQ(group->frame(), geom::Rect(0, 0, 300, 100));
    EXPECT_EQ(group->realFrame(), geom::Rect(0, 0, 300, 100));
    EXPECT_EQ(group->position(), geom::Point(150, 50));
    EXPECT_EQ(a->containingGroup(), group);
    EXPECT_EQ(group->itemForPoint({260, 60}), b);
    // The group's own centre lies in the gap between the two squares, so no member is found there.
    EXPECT_FALSE(group->itemForPoint({150, 50}));
}

TEST_F(GroupTest, AMoveCarriesTheMembersAndIsUndoneInOneStep) {
    ZNShapeModelObjectPtr a, b;
    std::shared_ptr<ZNShapeGroup> group;
    inEvent([&] {
        a = square({50, 50}, 100);
        b = square({250, 50}, 100);
        group = ZNShapeGroup::createWithItems({a, b});
    });
    // A move from (150, 50) by (10, 10), which both members follow.
    inEvent([&] { group->setPosition({160, 60}); });
    EXPECT_EQ(a->position(), geom::Point(60, 60));
    EXPECT_EQ(b->position(), geom::Point(260, 60));
    undo().undo();
    EXPECT_EQ(a->position(), geom::Point(50, 50));
    EXPECT_EQ(b->position(), geom::Point(250, 50));
    EXPECT_EQ(group->position(), geom::Point(150, 50));
    // The creation was an event of its own, so undoing the move does not reach it.
    EXPECT_FALSE(group->deleted());
}

TEST_F(GroupTest, ASmallGroupMayGrowButNotShrink) {
    auto group = ZNShapeGroup::createWithItems({square({20, 20}, 40)});
    // The limit on shrinking concerns small groups, so the test first makes sure that this one, 40
    // wide, counts as small.
    ASSERT_LT(group->frame().width(), 50.0f);
    group->setScale(0.5f);
    EXPECT_EQ(group->scale(), 1.0f);
    group->setScale(2.0f);
    EXPECT_EQ(group->scale(), 2.0f);
    EXPECT_EQ(group->items()[0]->scale(), 2.0f);
    // A scale of zero is ignored as well and leaves the last accepted value.
    group->setScale(0.0f);
    EXPECT_EQ(group->scale(), 2.0f);
}

TEST_F(GroupTest, AQuarterTurnTurnsTheMembersAboutTheCentre) {
    auto left = square({0, 100}, 30);
    auto right = square({200, 100}, 30);
    auto group = ZNShapeGroup::createWithItems({left, right});
    ASSERT_EQ(group->position(), geom::Point(100, 100));
    group->setRotation(static_cast<float>(std::numbers::pi / 2));
    EXPECT_EQ(right->position(), geom::Point(100, 200));  // offset (100, 0) became (0, 100)
    // The offset (-100, 0) became (0, -100): a quarter turn maps (x, y) to (-y, x).
    EXPECT_EQ(left->position(), geom::Point(100, 0));
    EXPECT_FLOAT_EQ(right->rotation(), static_cast<float>(std::numbers::pi / 2));
}

TEST_F(GroupTest, AMemberThatCannotBeDraggedStaysBehind) {
    auto a = square({50, 50}, 100);
    auto pinned = square({250, 50}, 100);
    pinned->setDraggable(false);
    auto group = ZNShapeGroup::createWithItems({a, pinned});
    // The real frame leaves out the pinned member, while the group's position is still the centre
    // of both, (150, 50). That is why the move to x = 170 below shifts the other member by 20,
    // from 50 to 70.
    EXPECT_EQ(group->realFrame(), geom::Rect(0, 0, 100, 100));
    group->setPosition({170, 50});
    EXPECT_EQ(pinned->position(), geom::Point(250, 50));
    EXPECT_EQ(a->position(), geom::Point(70, 50));
}

TEST_F(GroupTest, LockAndLineWidthReachEveryMemberAndComeBackInOneStep) {
    ZNShapeModelObjectPtr a, b;
    std::shared_ptr<ZNShapeGroup> group;
    inEvent([&] {
        a = square({50, 50}, 100);
        b = square({250, 50}, 100);
        a->setLineWidth(1.0f);
        b->setLineWidth(2.0f);
        group = ZNShapeGroup::createWithItems({a, b});
    });
    EXPECT_EQ(group->lineWidth(), 2.0f);
    inEvent([&] { group->setLineWidth(6.0f); });
    EXPECT_EQ(a->lineWidth(), 6.0f);
    undo().undo();
    EXPECT_EQ(a->lineWidth(), 1.0f);  // each member gets its own width back
    EXPECT_EQ(b->lineWidth(), 2.0f);

    inEvent([&] { group->setLocked(true); });
    EXPECT_TRUE(a->locked() && b->locked());
    group->setPosition({0, 0});
    // A locked group ignores the move. It registers no undo step either, so the undo below reaches
    // the lock itself.
    EXPECT_EQ(a->position(), geom::Point(50, 50));
    undo().undo();
    EXPECT_FALSE(group->locked() || a->locked() || b->locked());

    group->setDeleted(true);
    EXPECT_TRUE(a->deleted() && b->deleted());
}

TEST_F(GroupTest, AReopenedGroupSitsAtItsMembersAndMovesThemEvenly) {
    auto a = square({50, 50}, 100);
    auto b = square({250, 50}, 100);
    auto group = ZNShapeGroup::createWithItems({a, b});
    // Shifts the group by (250, 250), which puts the members at (300, 300) and (500, 300).
    group->setPosition({400, 300});

    // Members may be rebuilt before or after their group; either way the group ends up around them.
    auto loadedA = reload(a);
    auto loadedGroup = std::static_pointer_cast<ZNShapeGroup>(reload(group, {loadedA}));
    auto loadedB = reload(b);
    // The group was rebuilt with only one member at hand. The full list and the late member's link
    // back to the group must both be in place before memberDidAwake lets the group settle around
    // them.
    loadedGroup->setItems({loadedA, loadedB});
    loadedB->setContainingGroup(loadedGroup);
    loadedGroup->memberDidAwake();

    EXPECT_EQ(loadedGroup->position(), geom::Point(400, 300));
    EXPECT_EQ(loadedGroup->frame(), group->frame());
    // A step of 10 must move both members by 10; a group that had settled around the first member
    // alone would not keep them in step.
    loadedGroup->setPosition({410, 300});
    EXPECT_EQ(loadedA->position(), geom::Point(310, 300));
    EXPECT_EQ(loadedB->position(), geom::Point(510, 300));
}

TEST_F(GroupTest, AnEmptyGroupHitsNothing) {
    auto group = ZNShapeGroup::createWithItems({});
    EXPECT_TRUE(group->frame().isNull());
    EXPECT_FALSE(group->hitTestForPoint({0, 0}));
    EXPECT_FALSE(group->hitTestForRect({-10, -10, 20, 20}));
    // With no member to ask, the width falls back to 0.
    EXPECT_EQ(group->lineWidth(), 0.0f);
}
