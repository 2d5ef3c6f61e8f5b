/*
 * Checks that the stored form of a connection and its entity description agree. The names a
 * connection writes, less those a plain item writes, are looked up in the entity that
 * `addConnectionEntities` registers, and three of them are checked for their type.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model/ConnectionEntities.h"
#include "model/ZNShapeConnectionModel.h"
#include "platform/persistence/ManagedObjectModel.h"

TEST(ConnectionEntitiesTest, TheEntityStoresEveryAttributeTheConnectionAddsToTheItem) {
    store::ManagedObjectModel model("test");
    // The parent needs just one attribute here, because the item's own names are filtered out
    // before the entity is searched.
    model.addEntity("ZNShapeModelObject").addAttribute("ID", store::AttributeType::UInt32);
    skemo::addConnectionEntities(model);
    std::string error;
    ASSERT_TRUE(model.finish(&error)) << error;

    const store::EntityDescription* entity = model.entity("ZNShapeConnectionModel");
    ASSERT_TRUE(entity);
    ASSERT_TRUE(entity->parent());
    EXPECT_EQ(entity->parent()->name(), "ZNShapeModelObject");

    // What the connection writes beyond the item's attributes is exactly what its entity adds.
    const skemo::ZNShapeConnectionModel connection;
    const skemo::ZNShapeModelObject item;
    std::vector<std::string_view> own;
    for (const std::string_view name : connection.storedAttributeNames()) {
        const auto base = item.storedAttributeNames();
        if (std::find(base.begin(), base.end(), name) == base.end()) own.push_back(name);
    }
    // Pins the count, so a newly stored attribute fails here until the test is updated.
    ASSERT_EQ(own.size(), 7u);
    for (const std::string_view name : own) EXPECT_TRUE(entity->attributeIndex(name)) << name;
    // Dereferences the index unchecked, so call it only with names the entity has.
    const auto type = [&](std::string_view name) { return entity->attributes()[*entity->attributeIndex(name)].type; };
    EXPECT_EQ(type("filletRadius"), store::AttributeType::Float);
    EXPECT_EQ(type("inverted"), store::AttributeType::Bool);
    EXPECT_EQ(type("obj2ID"), store::AttributeType::UInt32);
}
