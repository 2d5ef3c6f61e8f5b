// Items through a real store and through their archived form: what comes back must look like what went in.

#include <gtest/gtest.h>

#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "tests/items/StoreDocument.h"
#include "tests/support/ItemsFixture.h"
#include "tests/support/TemporaryFolder.h"

using namespace skemo;

namespace {

ZNShapeModelObjectPtr polygon(geom::Point at, std::vector<geom::Point> points) {
    return ZNShapePolygonModel::createWithObject(base::DictionarySource(shapeSource(at, points, true)));
}

// Returns the first item with the ID, or null if there is none, so callers assert on the result
// before they use it. Looking up by ID keeps the tests independent of the order in which the store
// returns items.
ZNShapeModelObjectPtr byID(const std::vector<ZNShapeModelObjectPtr>& items, std::uint32_t ID) {
    for (const auto& item : items) {
        if (item->ID() == ID) return item;
    }
    return nullptr;
}

}  // namespace

// The document is opened before any item is made, because new items go into the current document's
// store. Each one gets its own ID, which is the key that pairs it with its reloaded twin after the
// second open().
TEST_F(ItemStoreTest, ItemsComeBackFromTheStoreAsTheyWereSaved) {
    auto first = open();
    auto triangle = polygon({100, 80}, {{-30, 20}, {0, -20}, {30, 20}});
    triangle->setID(1);
    triangle->setFillColor(gfx::Color::rgb(0.2f, 0.6f, 0.4f));
    triangle->setInnerText(std::string("tri"));
    triangle->setRotation(0.5f);
    triangle->setLocked(true);
    auto line =
        ZNShapeLineModel::createWithObject(base::DictionarySource(shapeSource({10, 10}, {{0, 0}, {40, 30}}, false)));
    line->setID(2);
    auto box = ZNShapeTextBoxModel::createWithFrame({300, 300, 120, 30});
    box->setID(3);
    box->setInnerText(std::string("note"));
    auto a = polygon({50, 250}, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    a->setID(4);
    auto b = polygon({150, 250}, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    b->setID(5);
    auto group = ZNShapeGroup::createWithItems({a, b});
    group->setID(6);
    // Moving the group moves its members too, so a and b are saved at places other than those they
    // were made at. The comparisons below therefore read the live originals and not the literals
    // above.
    group->setPosition({130, 260});
    ASSERT_TRUE(first->commit());

    // A second document over the same file has its own context, so the items in it are built from
    // what was committed and are not the objects made above.
    auto second = open();
    const auto loaded = second->fetchAll();
    // Five single items and the group, which is an entry of its own beside its two members.
    ASSERT_EQ(loaded.size(), 6u);
    for (const ZNShapeModelObjectPtr& original : std::vector<ZNShapeModelObjectPtr>{triangle, line, box, a, b}) {
        const auto again = byID(loaded, original->ID());
        ASSERT_TRUE(again) << original->ID();
        EXPECT_EQ(again->className(), original->className());
        EXPECT_EQ(again->position(), original->position()) << original->className();
        EXPECT_EQ(again->frame(), original->frame()) << original->className();
        EXPECT_EQ(again->fillColor(), original->fillColor()) << original->className();
        EXPECT_EQ(again->innerText(), original->innerText());
    }
    EXPECT_TRUE(byID(loaded, 1)->locked());
    EXPECT_FLOAT_EQ(byID(loaded, 1)->rotation(), 0.5f);
    // The position (10, 10) plus the last point (40, 30), which shows that the points were stored
    // along with the position.
    EXPECT_EQ(std::static_pointer_cast<ZNShapeLineModel>(byID(loaded, 2))->end(), geom::Point(50, 40));

    const auto reopened = std::dynamic_pointer_cast<ZNShapeGroup>(byID(loaded, 6));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->items().size(), 2u);
    EXPECT_EQ(reopened->position(), group->position());
    // The link has to work from both ends: the group lists its members, and the member finds the
    // same group object.
    EXPECT_EQ(byID(loaded, 4)->containingGroup(), reopened);
    reopened->setPosition({140, 260});
    // The group goes from x = 130 to 140, so its member must follow by 10 in x and stay put in y.
    // This shows that the reloaded group still drives its members.
    EXPECT_EQ(byID(loaded, 4)->position(), geom::Point(a->position().x + 10, a->position().y));
}

TEST_F(ItemStoreTest, ItemsMadeFromTheDrawingDefaultsKeepTheirColoursWhenTheDefaultsChange) {
    auto& main = MainObject::sharedMainObject();
    const gfx::Color red = gfx::Color::rgb(0.8f, 0.1f, 0.1f), green = gfx::Color::rgb(0.1f, 0.7f, 0.2f);
    // The defaults have to be in place before the items are made, since no colour is ever set on
    // the connection itself.
    main.setStrokeColor(red);
    main.setFillColor(green);
    auto first = open();
    auto a = polygon({50, 250}, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    a->setID(1);
    auto b = polygon({250, 250}, {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}});
    b->setID(2);
    auto connection = ZNShapeConnectionModel::createWithObj1(a, b);
    ASSERT_TRUE(connection);
    connection->setID(3);
    ASSERT_TRUE(first->commit());

    // Other defaults by the time the document is opened again must not repaint what was drawn before.
    main.setStrokeColor(gfx::Color::rgb(0, 0, 1));
    main.setFillColor(gfx::Color::rgb(1, 1, 0));
    auto second = open();
    const auto again = byID(second->fetchAll(), 3);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->className(), "ZNShapeConnectionModel");
    // Red and green can come only from the store by now, because the defaults are blue and yellow.
    EXPECT_EQ(again->strokeColor(), red);
    EXPECT_EQ(again->fillColor(), green);
}

TEST_F(ItemStoreTest, TheArchivedFormRoundTripsAndRefusesForeignClasses) {
    // Registration comes before archiving and unarchiving, which need to match the class names in
    // the data with classes.
    ZNShapeModelObject::registerArchivedClasses();
    auto item = polygon({60, 70}, {{-10, -10}, {10, -10}, {0, 10}});
    auto style = std::make_shared<ZNStyle>();
    // Puts an object inside an object inside the item, so that the archive has to carry nested
    // classes and not just plain values.
    style->setFillShadow(std::make_shared<ZNShadow>());
    item->setStyle(style);
    item->setStrokeColor(gfx::Color::rgb(0, 0, 1));
    const auto data = base::KeyedArchiver::archivedDataWithRootObject(base::Value(item));
    ASSERT_TRUE(data);

    const auto pasted =
        base::KeyedUnarchiver::unarchivedObjectOfClass<ZNShapeModelObject>(*data, ZNShapeModelObject::itemClassNames());
    ASSERT_TRUE(pasted);
    // The pointers must differ: unarchiving makes a new item and does not hand back the one that
    // was archived.
    EXPECT_NE(pasted, item);
    EXPECT_EQ(pasted->className(), "ZNShapePolygonModel");
    EXPECT_EQ(pasted->position(), item->position());
    EXPECT_EQ(pasted->strokeColor(), item->strokeColor());
    EXPECT_EQ(*pasted->path(), *item->path());
    EXPECT_TRUE(pasted->style()->fillShadow());

    // An item is refused where only other classes are allowed, and other classes where only items are.
    EXPECT_FALSE(base::KeyedUnarchiver::unarchivedObjectOfClass<ZNShapeModelObject>(*data, {"ZNStyle"}));
    const auto styleData = base::KeyedArchiver::archivedDataWithRootObject(base::Value(style));
    ASSERT_TRUE(styleData);
    // The opposite case: a style is a valid archive by itself, and it was accepted inside an item,
    // but it may not be the root where items are expected.
    EXPECT_FALSE(base::KeyedUnarchiver::unarchivedValue(*styleData, ZNShapeModelObject::itemClassNames()));
}
