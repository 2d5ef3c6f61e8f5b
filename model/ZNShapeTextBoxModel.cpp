/*
 * Keeps a text box as a rectangle centred on its own origin plus a canvas position, and grows the
 * drawn box around its label. Creating, copying and loading each set the rectangle first and then
 * call calculatePath(), which makes the local outline and starts the transform.
 * transformWithScale() derives the text size, text frame and canvas path together, and calcFrame()
 * reads that path, so it must run after it.
 */
#include "model/ZNShapeTextBoxModel.h"

#include <algorithm>
#include <cmath>

#include "model/ColorStrings.h"
#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeGroup.h"
#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/GeometryStrings.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

namespace {

// The room between the label and the box.
constexpr float kBoxMargin = 5.0f;

}  // namespace

// The frame is split into a centred rectangle and a position: a frame at (10, 20) sized 100 by 40
// gives the rectangle (-50, -20, 100, 40) and the position (60, 40). Fields are mostly assigned
// directly, so finishCreation() has to come last to write them to the store record.
std::shared_ptr<ZNShapeTextBoxModel> ZNShapeTextBoxModel::createWithFrame(const geom::Rect& frame) {
    auto box = newItem<ZNShapeTextBoxModel>(nullptr);
    if (!box) return nullptr;
    const geom::Rect r = frame.standardized();
    box->setPoints(std::nullopt);
    box->_rotation = 0.0f;
    box->_scale = 1.0f;
    box->setRect(geom::Rect(-r.width() / 2, -r.height() / 2, r.width(), r.height()));
    box->_closed = true;
    box->_shapeType = ShapeTypeTextBox;
    box->_position = {r.midX(), r.midY()};
    box->_positionAsString = geom::stringFromPoint(box->_position);
    box->_fillColor = gfx::Color::clear();
    box->_strokeColor = gfx::Color::clear();
    box->_fillColorString = stringFromColor(box->_fillColor);
    box->_strokeColorString = stringFromColor(box->_strokeColor);
    box->_textAlignment = 1;
    box->_textRotatesWithShape = true;
    // An empty label, unlike a missing one, still gets a full text frame from calcTextFrame().
    box->_innerText = std::string();
    box->calculatePath();
    box->finishCreation(CreationCommit::IfAutoCommit);
    return box;
}

void ZNShapeTextBoxModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    setPoints(std::nullopt);
    // A source without a usable rectangle gives an empty one, so the box is then sized by its
    // label and margins alone.
    setRect(rectFromValue(source.valueForKey(ItemKey::rect)).value_or(geom::Rect()));
    _closed = true;
    _shapeType = ShapeTypeTextBox;
    _textRotatesWithShape = true;
    _textRotation = _rotation;
    calculatePath();
}

// Sets both forms together, because only the text is stored while the geometry reads only the
// rectangle.
void ZNShapeTextBoxModel::setRect(const geom::Rect& rect) {
    _rect = rect;
    _rectAsString = geom::stringFromRect(rect);
}

void ZNShapeTextBoxModel::calculatePath() {
    // A text box never reads a stored outline: its outline is always its box.
    gfx::Path box;
    box.addRect(_rect);
    _originalPath = std::move(box);
    transformShape();
}

void ZNShapeTextBoxModel::awakeFromFetch() {
    // Must come first: the rectangle text and the rotation used below are filled from the store
    // record here.
    pullStoredAttributes();
    setRect(_rectAsString ? geom::rectFromString(*_rectAsString) : geom::Rect());
    _textRotatesWithShape = true;
    _textRotation = _rotation;
    initFromFetch();
    calculatePath();
    // The group is told last, when this member's outline has been rebuilt.
    if (const auto group = containingGroup()) group->memberDidAwake();
}

void ZNShapeTextBoxModel::transformWithScale(float scale, float rotation) {
    // The box follows the label: it is as large as the label needs, and never smaller than its rectangle.
    float width = _rect.width();
    float height = _rect.height();
    if (_innerText && !_innerText->empty() && _fontName) {
        // Scale enters only through the wrapping width. For a 100 by 40 rectangle at scale 2, the
        // label wraps at 200; if it needs 150 by 60, the text size becomes 150 by 65 and the
        // outline 160 by 75.
        const geom::Size needed = measuredLabelSize(*_innerText, scale * _rect.width());
        width = std::max(width, needed.width);
        height = std::max(height, needed.height);
    }
    _textSize = {std::ceil(width), std::ceil(height) + kBoxMargin};
    const geom::Rect label(-_textSize.width / 2, -_textSize.height / 2, _textSize.width, _textSize.height);
    _textFrame = label.applying(geom::AffineTransform::makeRotation(_textRotation)).offsetBy(_position.x, _position.y);
    gfx::Path outline;
    outline.addRect(label.insetBy(-kBoxMargin, -kBoxMargin));
    // The outline is centred on the origin, so rotating before translating turns it about its own
    // centre.
    const auto place = geom::AffineTransform::concat(geom::AffineTransform::makeRotation(rotation),
                                                     geom::AffineTransform::makeTranslation(_position.x, _position.y));
    _path = outline.transformed(place);
}

void ZNShapeTextBoxModel::calcFrame() {
    announce(ItemKey::frame, [&] {
        // Without a path the frame starts as a zero-size rectangle at the position; half the line
        // width is then added on each side.
        const geom::Rect bounds = _path ? _path->pathBoundingBox() : geom::Rect(_position, {});
        _frame = bounds.insetBy(-_lineWidth / 2, -_lineWidth / 2);
    });
}

void ZNShapeTextBoxModel::calcTextFrame() {
    if (!_innerText) {
        _textFrame = geom::Rect(_position, {});
        return;
    }
    announce(ItemKey::textFrame, [&] { transformShape(); });
}

const ItemAttributeTable& ZNShapeTextBoxModel::classAttributes() {
    using Box = ZNShapeTextBoxModel;
    // The box travels as a rectangle in the dictionary form and as rectangle text in the store; a copy reads it
    // on its own.
    static constexpr ItemAttribute kOwn[] = {
        {.name = ItemKey::rect,
         .uses = ItemAttribute::InDictionary,
         .get = [](const ZNShapeModelObject& i) { return rectValue(static_cast<const Box&>(i)._rect); }},
        {.name = ItemKey::rectAsString,
         .column = 0,
         .type = store::AttributeType::String,
         .load = [](const ZNShapeModelObject& i) { return textValue(static_cast<const Box&>(i)._rectAsString); },
         .store = [](ZNShapeModelObject& i,
                     const base::Value& v) { static_cast<Box&>(i)._rectAsString = optionalString(v); }},
    };
    // Built once and chained to the base item's table, so the base keys stay reachable through
    // this one.
    static const ItemAttributeTable table(kOwn, &ZNShapeModelObject::classAttributes());
    return table;
}

const ItemAttributeTable& ZNShapeTextBoxModel::attributeTable() const { return classAttributes(); }

}  // namespace skemo
