/*
 * Builds a circle's outline from its radius alone and adds that radius to the attributes shared by
 * all items. A copy takes the item's attributes first, then the radius, and only then computes the
 * path, which depends on it.
 */
#include "model/ZNShapeCircleModel.h"

#include <numbers>

#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
#include "platform/foundation/UndoManager.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

void ZNShapeCircleModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    // Keeps the assignments below, setPoints among them, from leaving undo steps for making the
    // copy.
    const base::UndoRegistrationOff off(_currentUndo.get());
    _radius = source.valueForKey(ItemKey::radius).floatValue();
    _shapeType = ShapeTypeCircle;
    _closed = true;
    setPoints(std::nullopt);
    calculatePath();
}

void ZNShapeCircleModel::calculatePath() {
    gfx::Path circle;
    // One full turn, 0 to 2π, around the zero point: the outline does not include the item's
    // position.
    circle.addArc({}, _radius, 0.0f, static_cast<float>(2 * std::numbers::pi), false);
    useOutline(std::move(circle));
}

void ZNShapeCircleModel::awakeFromFetch() { awakeWithOutline(); }

void ZNShapeCircleModel::setRotation(float rotation) {
    // `_rotation` is compared but never assigned here, so the angle stays as it was; an accepted
    // call only registers the position for undo, unless a rotation gesture is under way, and
    // recomputes the frame.
    if (_locked || !_draggable || rotation == _rotation) return;
    if (!isManipulating(ItemKey::rotation)) {
        const geom::Point oldPosition = _position;
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    calcFrame();
}

const ItemAttributeTable& ZNShapeCircleModel::classAttributes() {
    // The radius is in the dictionary form and the store; a copy reads it on its own.
    static constexpr ItemAttribute kOwn[] = {
        {.name = ItemKey::radius,
         .uses = ItemAttribute::InDictionary,
         .column = 0,
         .type = store::AttributeType::Float,
         .load =
             [](const ZNShapeModelObject& i) { return base::Value(static_cast<const ZNShapeCircleModel&>(i)._radius); },
         .store = [](ZNShapeModelObject& i,
                     const base::Value& v) { static_cast<ZNShapeCircleModel&>(i)._radius = v.floatValue(); }},
    };
    static const ItemAttributeTable table(kOwn, &ZNShapeModelObject::classAttributes());
    return table;
}

const ItemAttributeTable& ZNShapeCircleModel::attributeTable() const { return classAttributes(); }

}  // namespace skemo
