/*
 * Keeps an ellipse as two semi-axes and draws its outline from them instead of from stroke points.
 * A copy reads both by key before it builds the outline, and the attribute table adds them to the
 * base item's keys for the dictionary form and the store.
 */
#include "model/ZNShapeEllipseModel.h"

#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

void ZNShapeEllipseModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    _a = source.valueForKey(ItemKey::a).floatValue();
    _b = source.valueForKey(ItemKey::b).floatValue();
    _shapeType = ShapeTypeEllipse;
    _closed = true;
    setPoints(std::nullopt);
    calculatePath();
}

void ZNShapeEllipseModel::calculatePath() {
    gfx::Path ellipse;
    // The box is centred on the local origin: a = 30 and b = 20 give a corner at (-30, -20), a
    // width of 60 and a height of 40.
    ellipse.addEllipseInRect(geom::Rect(-_a, -_b, 2 * _a, 2 * _b));
    useOutline(std::move(ellipse));
}

void ZNShapeEllipseModel::awakeFromFetch() { awakeWithOutline(); }

const ItemAttributeTable& ZNShapeEllipseModel::classAttributes() {
    using Ellipse = ZNShapeEllipseModel;
    // The semi-axes are in the dictionary form and the store; a copy reads them on its own.
    static constexpr ItemAttribute kOwn[] = {
        {.name = ItemKey::a,
         .uses = ItemAttribute::InDictionary,
         .column = 0,
         .type = store::AttributeType::Float,
         .load = [](const ZNShapeModelObject& i) { return base::Value(static_cast<const Ellipse&>(i)._a); },
         .store = [](ZNShapeModelObject& i, const base::Value& v) { static_cast<Ellipse&>(i)._a = v.floatValue(); }},
        {.name = ItemKey::b,
         .uses = ItemAttribute::InDictionary,
         .column = 1,
         .type = store::AttributeType::Float,
         .load = [](const ZNShapeModelObject& i) { return base::Value(static_cast<const Ellipse&>(i)._b); },
         .store = [](ZNShapeModelObject& i, const base::Value& v) { static_cast<Ellipse&>(i)._b = v.floatValue(); }},
    };
    // Columns 0 and 1 also occur in the base table, for ID and seqn, so a column number identifies
    // an attribute only within one table's own entries.
    static const ItemAttributeTable table(kOwn, &ZNShapeModelObject::classAttributes());
    return table;
}

const ItemAttributeTable& ZNShapeEllipseModel::attributeTable() const { return classAttributes(); }

}  // namespace skemo
