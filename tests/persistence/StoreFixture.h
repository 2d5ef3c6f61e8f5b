#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "tests/support/TemporaryFolder.h"

namespace storetest {

// An item that counts its wake-ups and notes what it could see then.
class Item : public store::ManagedObject {
public:
    void awakeFromFetch() override {
        ++awakenings;
        groupAtAwake = relatedObject("containingGroup") != nullptr;
    }
    int awakenings = 0;
    bool groupAtAwake = false;
};

// A value object stored in archived attributes, as styles and colours are.
class Swatch : public base::Object, public base::Archivable {
public:
    explicit Swatch(std::string name = {}) : name(std::move(name)) {}
    std::string className() const override { return "Swatch"; }
    void encodeWithCoder(base::KeyedArchiver& coder) const override { coder.encodeString(name, "name"); }
    static void registerClass() {
        base::KeyedUnarchiver::registerClass("Swatch", {}, [](base::KeyedUnarchiver& coder) {
            return std::make_shared<Swatch>(coder.decodeString("name").value_or(""));
        });
    }
    std::string name;
};

// A model shaped like the document's: an item tree with kinds below it and the group relationship, and a
// properties record of its own. `withLabel` adds an attribute, as a newer model version would.
inline std::shared_ptr<const store::ManagedObjectModel> makeModel(bool withLabel = true) {
    using store::AttributeType;
    auto model = std::make_shared<store::ManagedObjectModel>(withLabel ? "2" : "1");
    auto item = [] { return std::make_shared<Item>(); };
    auto& shape = model->addEntity("Shape").setFactory(item);
    shape.addAttribute("ID", AttributeType::UInt32)
        .addAttribute("shapeType", AttributeType::UInt32)
        .addAttribute("textAlignment", AttributeType::Int32)
        .addAttribute("scale", AttributeType::Float)
        .addAttribute("closed", AttributeType::Bool)
        .addAttribute("positionAsString", AttributeType::String)
        .addAttribute("pointsData", AttributeType::Binary)
        .addAttribute("style", AttributeType::Archived, {"Swatch"})
        .addRelationship("containingGroup", "Group", "items", false);
    if (withLabel) shape.addAttribute("innerText", AttributeType::String);
    model->addEntity("Ellipse", "Shape").setFactory(item).addAttribute("a", AttributeType::Float);
    model->addEntity("Group", "Shape").setFactory(item).addRelationship("items", "Shape", "containingGroup", true);
    model->addEntity("Properties")
        .addAttribute("canvasScale", AttributeType::Float)
        .addAttribute("userInfo", AttributeType::Archived);
    model->addFetchRequestTemplate(
        "NotWithShapeType",
        {"Shape",
         store::Predicate::compareWithVariable("shapeType", store::Predicate::Operator::NotEqual, "shapeType"),
         {},
         true});
    std::string error;
    EXPECT_TRUE(model->finish(&error)) << error;
    return model;
}

inline std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A temporary folder for store files, and contexts opened over the store in it.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Swatch::registerClass();
        ASSERT_FALSE(_temporary.path().empty());
        _folder = _temporary.path();
        path = _temporary / "data.smd";
    }

    // A fresh context over the store at `path` with the given model; null (and the error) when it cannot be added.
    std::shared_ptr<store::ManagedObjectContext> open(std::shared_ptr<const store::ManagedObjectModel> model = nullptr,
                                                      store::StoreOptions options = {}, std::string* error = nullptr) {
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(model ? model : makeModel());
        std::string message;
        if (!coordinator->addPersistentStore(path, options, &message)) {
            if (error) *error = message;
            return nullptr;
        }
        auto context = std::make_shared<store::ManagedObjectContext>();
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

    static std::vector<std::shared_ptr<store::ManagedObject>> fetch(store::ManagedObjectContext& context,
                                                                    const std::string& entity,
                                                                    std::vector<store::SortDescriptor> sort = {}) {
        store::FetchRequest request{entity, std::nullopt, std::move(sort), true};
        std::string error;
        auto result = context.executeFetchRequest(request, &error);
        EXPECT_TRUE(result) << error;
        return result.value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    }

    TemporaryFolder _temporary;
    std::string _folder;
    std::string path;
};

}  // namespace storetest
