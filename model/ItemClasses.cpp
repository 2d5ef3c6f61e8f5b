// The item classes by name. Archives and stores make objects only through this table, so that a class name
// read from outside can never make anything but an item.

#include <array>
#include <utility>

#include "model/ConnectionEntities.h"
#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"
#include "platform/persistence/ManagedObjectModel.h"

namespace skemo {

namespace {

using Factory = std::shared_ptr<ZNShapeModelObject> (*)();

template <typename Kind>
std::shared_ptr<ZNShapeModelObject> make() {
    return std::make_shared<Kind>();
}

constexpr std::array<std::pair<std::string_view, Factory>, 9> kItemClasses{{
    {"ZNShapeCircleModel", make<ZNShapeCircleModel>},
    {"ZNShapeConnectionModel", make<ZNShapeConnectionModel>},
    {"ZNShapeCustomModel", make<ZNShapeCustomModel>},
    {"ZNShapeEllipseModel", make<ZNShapeEllipseModel>},
    {"ZNShapeGroup", make<ZNShapeGroup>},
    {"ZNShapeLineModel", make<ZNShapeLineModel>},
    {"ZNShapeModelObject", make<ZNShapeModelObject>},
    {"ZNShapePolygonModel", make<ZNShapePolygonModel>},
    {"ZNShapeTextBoxModel", make<ZNShapeTextBoxModel>},
}};

constexpr std::array<std::string_view, kItemClasses.size()> kItemClassNames = [] {
    std::array<std::string_view, kItemClasses.size()> names{};
    for (std::size_t i = 0; i < kItemClasses.size(); ++i) names[i] = kItemClasses[i].first;
    return names;
}();

}  // namespace

std::span<const std::string_view> ZNShapeModelObject::itemClassNames() { return kItemClassNames; }

void ZNShapeModelObject::addEntities(store::ManagedObjectModel& model) {
    using store::AttributeType;
    // A store of items reads back styles and colours, and a pasteboard of them items.
    registerArchivedClasses();
    // The classes a stored style or colour may hold, checked when the store reads them back.
    const std::vector<std::string> colorClasses{"Color"};
    const std::vector<std::string> styleClasses{"ZNStyle", "ZNGradient", "ZNShadow", "Color"};
    auto& item = model.addEntity(entityName)
                     .addAttribute("ID", AttributeType::UInt32)
                     .addAttribute("seqn", AttributeType::UInt32)
                     .addAttribute("shapeType", AttributeType::UInt32)
                     .addAttribute("closed", AttributeType::Bool)
                     .addAttribute("positionAsString", AttributeType::String)
                     .addAttribute("scale", AttributeType::Float)
                     .addAttribute("rotation", AttributeType::Float)
                     .addAttribute("zPosition", AttributeType::Float)
                     .addAttribute("lineWidth", AttributeType::Float)
                     .addAttribute("dashStyle", AttributeType::UInt32)
                     .addAttribute("fillColorString", AttributeType::String)
                     .addAttribute("strokeColorString", AttributeType::String)
                     .addAttribute("textColor", AttributeType::Archived, colorClasses)
                     .addAttribute("innerText", AttributeType::String)
                     .addAttribute("fontName", AttributeType::String)
                     .addAttribute("fontSize", AttributeType::Float)
                     .addAttribute("textAlignment", AttributeType::Int32)
                     .addAttribute("style", AttributeType::Archived, styleClasses)
                     .addAttribute("geometry", AttributeType::Archived)
                     .addAttribute("pointsData", AttributeType::Binary)
                     .addAttribute("locked", AttributeType::Bool)
                     .addRelationship("containingGroup", ZNShapeGroup::entityName, "items", false);
    item.setFactory(make<ZNShapeModelObject>);
    for (const auto& [name, factory] : kItemClasses) {
        if (name == entityName) continue;
        auto& kind = model.addEntity(std::string(name), entityName);
        kind.setFactory(factory);
        if (name == ZNShapeCircleModel::entityName) kind.addAttribute("radius", AttributeType::Float);
        // Without these a saved connection would come back joining nothing.
        if (name == ZNShapeConnectionModel::entityName) addConnectionAttributes(kind);
        if (name == ZNShapeEllipseModel::entityName) {
            kind.addAttribute("a", AttributeType::Float).addAttribute("b", AttributeType::Float);
        }
        if (name == ZNShapeTextBoxModel::entityName) kind.addAttribute("rectAsString", AttributeType::String);
        if (name == ZNShapeGroup::entityName) kind.addRelationship("items", entityName, "containingGroup", true);
    }
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::makeObjectOfClass(std::string_view className) {
    for (const auto& [name, factory] : kItemClasses) {
        if (name == className) return factory();
    }
    return nullptr;
}

bool ZNShapeModelObject::isItemClass(std::string_view className) {
    for (const auto& entry : kItemClasses) {
        if (entry.first == className) return true;
    }
    return false;
}

}  // namespace skemo
