#include "model/ZNShapeCircleModel.h"

#include <numbers>

#include "recognition/core/ZNGeomShape.h"

namespace skemo {

void ZNShapeCircleModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    if (_currentUndo) _currentUndo->disableUndoRegistration();
    _radius = source.valueForKey("radius").floatValue();
    _shapeType = ShapeTypeCircle;
    _closed = true;
    setPoints(std::nullopt);
    calculatePath();
    if (_currentUndo) _currentUndo->enableUndoRegistration();
    commitDocument(false);
}

void ZNShapeCircleModel::calculatePath() {
    gfx::Path circle;
    circle.addArc({}, _radius, 0.0f, static_cast<float>(2 * std::numbers::pi), false);
    useOutline(std::move(circle));
}

void ZNShapeCircleModel::awakeFromFetch() { awakeWithOutline(); }

void ZNShapeCircleModel::setRotation(float rotation) {
    if (_locked || !_draggable || rotation == _rotation) return;
    if (!isManipulating("rotation")) {
        const geom::Point oldPosition = _position;
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    calcFrame();
}

base::Dictionary ZNShapeCircleModel::dictionaryRepresentation() const {
    auto dictionary = ZNShapeModelObject::dictionaryRepresentation();
    dictionary["radius"] = base::Value(_radius);
    return dictionary;
}

base::Value ZNShapeCircleModel::valueForKey(std::string_view key) const {
    if (key == "radius") return base::Value(_radius);
    return ZNShapeModelObject::valueForKey(key);
}

std::vector<std::string_view> ZNShapeCircleModel::storedAttributeNames() const {
    auto names = ZNShapeModelObject::storedAttributeNames();
    names.push_back("radius");
    return names;
}

base::Value ZNShapeCircleModel::storedValue(std::string_view name) const {
    if (name == "radius") return base::Value(_radius);
    return ZNShapeModelObject::storedValue(name);
}

void ZNShapeCircleModel::setStoredValue(const base::Value& value, std::string_view name) {
    if (name == "radius")
        _radius = value.floatValue();
    else
        ZNShapeModelObject::setStoredValue(value, name);
}

}  // namespace skemo
