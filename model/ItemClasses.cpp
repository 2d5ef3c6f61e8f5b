// The item classes by name. Archives and stores make objects only through this table, so that a class name
// read from outside can never make anything but an item.

#include <array>
#include <utility>

#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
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
using Attributes = const ItemAttributeTable& (*)();

template <typename Kind>
std::shared_ptr<ZNShapeModelObject> make() {
    return std::make_shared<Kind>();
}

struct ItemClass {
    std::string_view name;
    Factory factory;
    // The class's attribute table; the kinds that add no keys share the item's.
    Attributes attributes;
};

constexpr std::array<ItemClass, 9> kItemClasses{{
    {"ZNShapeCircleModel", make<ZNShapeCircleModel>, ZNShapeCircleModel::classAttributes},
    {"ZNShapeConnectionModel", make<ZNShapeConnectionModel>, ZNShapeConnectionModel::classAttributes},
    {"ZNShapeCustomModel", make<ZNShapeCustomModel>, ZNShapeCustomModel::classAttributes},
    {"ZNShapeEllipseModel", make<ZNShapeEllipseModel>, ZNShapeEllipseModel::classAttributes},
    {"ZNShapeGroup", make<ZNShapeGroup>, ZNShapeGroup::classAttributes},
    {"ZNShapeLineModel", make<ZNShapeLineModel>, ZNShapeLineModel::classAttributes},
    {"ZNShapeModelObject", make<ZNShapeModelObject>, ZNShapeModelObject::classAttributes},
    {"ZNShapePolygonModel", make<ZNShapePolygonModel>, ZNShapePolygonModel::classAttributes},
    {"ZNShapeTextBoxModel", make<ZNShapeTextBoxModel>, ZNShapeTextBoxModel::classAttributes},
}};

constexpr std::array<std::string_view, kItemClasses.size()> kItemClassNames = [] {
    std::array<std::string_view, kItemClasses.size()> names{};
    for (std::size_t i = 0; i < kItemClasses.size(); ++i) names[i] = kItemClasses[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> ZNShapeModelObject::itemClassNames() { return kItemClassNames; }

void ZNShapeModelObject::addEntities(store::ManagedObjectModel& model) {
    // A store of items reads back styles and colours, and a pasteboard of them items.
    registerArchivedClasses();
    // Every stored attribute of the item, in the order of its table's columns, then each kind's own.
    auto& item = model.addEntity(entityName);
    classAttributes().addOwnAttributes(item);
    item.addRelationship(ItemKey::containingGroup, ZNShapeGroup::entityName, ItemKey::items, false);
    item.setFactory(make<ZNShapeModelObject>);
    for (const ItemClass& itemClass : kItemClasses) {
        if (itemClass.name == entityName) continue;
        auto& kind = model.addEntity(std::string(itemClass.name), entityName);
        kind.setFactory(itemClass.factory);
        // Without its own attributes a saved connection would come back joining nothing, a circle without its
        // radius.
        const ItemAttributeTable& attributes = itemClass.attributes();
        if (&attributes != &classAttributes()) attributes.addOwnAttributes(kind);
        if (itemClass.name == ZNShapeGroup::entityName) {
            kind.addRelationship(ItemKey::items, entityName, ItemKey::containingGroup, true);
        }
    }
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::makeObjectOfClass(std::string_view className) {
    for (const ItemClass& itemClass : kItemClasses) {
        if (itemClass.name == className) return itemClass.factory();
    }
    return nullptr;
}

bool ZNShapeModelObject::isItemClass(std::string_view className) {
    for (const ItemClass& itemClass : kItemClasses) {
        if (itemClass.name == className) return true;
    }
    return false;
}

}  // namespace skemo
