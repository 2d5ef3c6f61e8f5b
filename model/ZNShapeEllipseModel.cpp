#include "model/ZNShapeEllipseModel.h"

#include "recognition/core/ZNGeomShape.h"

namespace skemo {

void ZNShapeEllipseModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    _a = source.valueForKey("a").floatValue();
    _b = source.valueForKey("b").floatValue();
    _shapeType = ShapeTypeEllipse;
    _closed = true;
    setPoints(std::nullopt);
    calculatePath();
    commitDocument(false);
}

void ZNShapeEllipseModel::calculatePath() {
    gfx::Path ellipse;
    ellipse.addEllipseInRect(geom::Rect(-_a, -_b, 2 * _a, 2 * _b));
    useOutline(std::move(ellipse));
}

void ZNShapeEllipseModel::awakeFromFetch() { awakeWithOutline(); }

base::Dictionary ZNShapeEllipseModel::dictionaryRepresentation() const {
    auto dictionary = ZNShapeModelObject::dictionaryRepresentation();
    dictionary["a"] = base::Value(_a);
    dictionary["b"] = base::Value(_b);
    return dictionary;
}

base::Value ZNShapeEllipseModel::valueForKey(std::string_view key) const {
    if (key == "a") return base::Value(_a);
    if (key == "b") return base::Value(_b);
    return ZNShapeModelObject::valueForKey(key);
}

std::vector<std::string_view> ZNShapeEllipseModel::storedAttributeNames() const {
    auto names = ZNShapeModelObject::storedAttributeNames();
    names.push_back("a");
    names.push_back("b");
    return names;
}

base::Value ZNShapeEllipseModel::storedValue(std::string_view name) const {
    if (name == "a") return base::Value(_a);
    if (name == "b") return base::Value(_b);
    return ZNShapeModelObject::storedValue(name);
}

void ZNShapeEllipseModel::setStoredValue(const base::Value& value, std::string_view name) {
    if (name == "a")
        _a = value.floatValue();
    else if (name == "b")
        _b = value.floatValue();
    else
        ZNShapeModelObject::setStoredValue(value, name);
}

}  // namespace skemo
