// The item classes by name. Archives and stores make objects only through this table, so that a class name
// read from outside can never make anything but an item.

#include <array>
#include <utility>

#include "model/ZNShapeCircleModel.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNShapeTextBoxModel.h"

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

}  // namespace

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
