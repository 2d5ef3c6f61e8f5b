/*
 * Checks how a ManagedObjectModel is built, closed and queried. Models are filled with entities,
 * attributes, relationships and templates, then finish() either accepts the whole or refuses it
 * with a message. The later tests read finished models: the positions that subentities inherit,
 * the digest that decides whether a store fits a model, and the fetch requests made from
 * templates. No store file is opened here; store metadata is passed in as a plain dictionary.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/persistence/ManagedObjectModel.h"
#include "tests/persistence/StoreFixture.h"

using store::AttributeType;
using store::ManagedObjectModel;

TEST(ManagedObjectModelTest, FinishRefusesModelsThatCannotBeStored) {
    struct Case {
        const char* what;
        std::function<void(ManagedObjectModel&)> build;
    };
    // Each build step breaks one rule and returns nothing, so the refusal has to come from
    // finish(), which sees the model as a whole. A new rule in finish() needs a row here.
    const Case cases[] = {
        {"malformed entity name", [](auto& m) { m.addEntity("Bad name"); }},
        {"entity name starting with an underscore", [](auto& m) { m.addEntity("_metadata"); }},
        {"entity twice, ignoring case",
         [](auto& m) {
             m.addEntity("Item");
             m.addEntity("item");
         }},
        {"unknown parent", [](auto& m) { m.addEntity("Item", "Nothing"); }},
        {"parent loop",
         [](auto& m) {
             // A names B as its parent before B has been added. Parents are given by name, so the
             // loop exists only once both entities are in.
             m.addEntity("A", "B");
             m.addEntity("B", "A");
         }},
        {"property twice, ignoring case",
         [](auto& m) {
             m.addEntity("A").addAttribute("id", AttributeType::Int32).addAttribute("ID", AttributeType::Int32);
         }},
        {"inherited property repeated",
         [](auto& m) {
             m.addEntity("A").addAttribute("x", AttributeType::Float);
             m.addEntity("B", "A").addAttribute("x", AttributeType::Float);
         }},
        {"one column, two types in a tree",
         [](auto& m) {
             // B and C are siblings and neither inherits x from the other, yet the clash counts: a
             // property name stands for one column, with one type, across the tree under A.
             m.addEntity("A");
             m.addEntity("B", "A").addAttribute("x", AttributeType::Float);
             m.addEntity("C", "A").addAttribute("x", AttributeType::String);
         }},
        {"unknown destination", [](auto& m) { m.addEntity("A").addRelationship("r", "Z", "s", false); }},
        {"missing inverse",
         [](auto& m) {
             // B exists but has no property called members, so only the inverse is at fault, not
             // the destination.
             m.addEntity("A").addRelationship("group", "B", "members", false);
             m.addEntity("B");
         }},
        {"inverse that does not point back",
         [](auto& m) {
             // A.group names B.members as its inverse, but B.members leads to B and names other.
             // Every name can be found, so checking that names exist is not enough to catch this.
             m.addEntity("A").addRelationship("group", "B", "members", false);
             m.addEntity("B")
                 .addRelationship("members", "B", "other", true)
                 .addRelationship("other", "B", "members", false);
         }},
        {"to-many on both sides",
         [](auto& m) {
             // The two sides name each other correctly; being to-many on both is the only ground
             // for refusal.
             m.addEntity("A").addRelationship("bs", "B", "as", true);
             m.addEntity("B").addRelationship("as", "A", "bs", true);
         }},
        {"template of an unknown entity",
         [](auto& m) {
             m.addEntity("A");
             m.addFetchRequestTemplate("T", {"Nothing", std::nullopt, {}, true});
         }},
    };
    for (const Case& c : cases) {
        // A fresh model for each row keeps one row's entities from causing the next row's refusal.
        ManagedObjectModel model("1");
        c.build(model);
        std::string error;
        EXPECT_FALSE(model.finish(&error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(model.isFinished()) << c.what;
    }
}

TEST(ManagedObjectModelTest, SubentitiesInheritTheirParentsProperties) {
    auto model = storetest::makeModel();
    const auto* group = model->entity("Group");
    const auto* shape = model->entity("Shape");
    // Both pointers are dereferenced below, so a missing entity must end the test here.
    ASSERT_TRUE(group && shape);
    EXPECT_EQ(group->parent(), shape);
    EXPECT_EQ(&group->root(), shape);
    EXPECT_TRUE(group->isKindOfEntity(*shape));
    EXPECT_FALSE(shape->isKindOfEntity(*group));
    // Inherited attributes keep their places, so one index means one attribute across the tree.
    EXPECT_EQ(group->attributeIndex("scale"), shape->attributeIndex("scale"));
    EXPECT_EQ(group->relationshipIndex("containingGroup"), shape->relationshipIndex("containingGroup"));
    ASSERT_TRUE(group->relationshipIndex("items"));
    EXPECT_FALSE(shape->relationshipIndex("items"));
    EXPECT_EQ(shape->subentities().size(), 2u);
}

TEST(ManagedObjectModelTest, LayoutDigestFollowsTheLayoutNotTheVersion) {
    // Two separate builds of the same model must agree, so the digest cannot depend on object
    // identity.
    auto a = storetest::makeModel(true);
    auto b = storetest::makeModel(true);
    auto older = storetest::makeModel(false);
    EXPECT_EQ(a->layoutDigest(), b->layoutDigest());
    EXPECT_NE(a->layoutDigest(), older->layoutDigest());

    // These two differ in nothing but the version string, and their digests must still be equal.
    ManagedObjectModel renamed("another version");
    renamed.addEntity("Properties").addAttribute("canvasScale", AttributeType::Float);
    ManagedObjectModel same("1");
    same.addEntity("Properties").addAttribute("canvasScale", AttributeType::Float);
    ASSERT_TRUE(renamed.finish(nullptr) && same.finish(nullptr));
    EXPECT_EQ(renamed.layoutDigest(), same.layoutDigest());

    // The layout digest alone is enough for a match, without a version entry. Metadata without a
    // digest, as in the last check, counts as incompatible.
    base::Dictionary metadata{{store::StoreMetadataLayoutKey, a->layoutDigest()}};
    EXPECT_TRUE(b->isConfigurationCompatibleWithStoreMetadata(metadata));
    EXPECT_FALSE(older->isConfigurationCompatibleWithStoreMetadata(metadata));
    EXPECT_FALSE(a->isConfigurationCompatibleWithStoreMetadata({}));
}

TEST(ManagedObjectModelTest, TemplatesNeedEveryVariable) {
    auto model = storetest::makeModel();
    std::string error;
    auto request = model->fetchRequestFromTemplate("NotWithShapeType", {{"shapeType", 11}}, &error);
    ASSERT_TRUE(request) << error;
    EXPECT_EQ(request->entityName, "Shape");
    ASSERT_TRUE(request->predicate);
    ASSERT_EQ(request->predicate->comparisons().size(), 1u);
    // Filling in a template turns the variable into a constant: the variable name ends up empty
    // and the constant holds 11.
    EXPECT_TRUE(request->predicate->comparisons()[0].variable.empty());
    EXPECT_EQ(request->predicate->comparisons()[0].constant, base::Value(11));

    EXPECT_FALSE(model->fetchRequestFromTemplate("NotWithShapeType", {}, &error));
    // The message has to name the variable that was not supplied.
    EXPECT_NE(error.find("shapeType"), std::string::npos);
    EXPECT_FALSE(model->fetchRequestFromTemplate("NoSuchTemplate", {}, &error));
}
