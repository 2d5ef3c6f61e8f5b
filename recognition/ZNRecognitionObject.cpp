/*
 * Turns a finished stroke into one model item and serves as the source from which that item copies
 * its attributes. A stroke passes through in a fixed order: the drawing defaults are stored in the
 * members, the engine's result is written over part of them, and only then does a model's
 * createWithObject receive this object. The keyed reads answer from those same members, so a value
 * must hold its final form before the item is created. The delegate comes in twice, first to
 * supply the ID and z position and at the end to receive the item.
 */
#include "recognition/ZNRecognitionObject.h"

#include <cmath>
#include <vector>

#include "model/ColorObject.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapeEllipseModel.h"
#include "model/ZNShapeLineModel.h"
#include "model/ZNShapePolygonModel.h"
#include "model/ZNStyle.h"
#include "platform/foundation/UndoManager.h"
#include "platform/geometry/AffineTransform.h"
#include "recognition/core/ZNGeomShape.h"
#include "recognition/core/ZNSegment.h"

namespace skemo {

using base::Value;

ZNRecognitionObject::ZNRecognitionObject(MainObject& mainObject) : _mainObject(&mainObject) {}

// An empty list returns after _points has been replaced but before anything else is reset, so the
// other members still describe the stroke before it.
void ZNRecognitionObject::processShapeForPoints(std::shared_ptr<ZNPointsArray> points,
                                                std::span<const double> /*timestamps*/) {
    MainObject& state = *_mainObject;
    _points = std::move(points);
    if (!_points || _points->length() == 0) return;
    _shapeType = 0;
    _rotation = 0.0f;
    // The inverse of the canvas zoom: at a canvas scale of 2 this is 0.5, so 100 stage points
    // become 50 document units.
    _scale = 1.0f / state.canvasScale();
    _ID = 0;
    if (_delegate) {
        if (const auto ID = _delegate->newItemID()) _ID = *ID;
    }
    _fillColor = state.fillColor();
    _strokeColor = state.strokeColor();
    _dashStyle = state.dashStyle();
    _lineWidth = state.lineWidth();
    // One above the highest item puts the new one in front: a highest z of 4 gives 5, and without
    // a delegate the result is 1.
    _zPosition = (_delegate ? _delegate->highestZPosition() : 0.0f) + 1.0f;
    _fontName = state.fontName();
    _fontSize = state.fontSize();
    _textColor = state.textColor();
    _textAlignment = state.textAlignment();
    _style = state.style();
    _a = 0.0f;
    _b = 0.0f;

    // Built at the first stroke that has points, then reused for later ones.
    if (!_engine) _engine = std::make_unique<ZNShapeRecognition>();
    // The engine works on its own copy: it moves corners and closes strokes in place.
    std::vector<geom::Point> buffer(_points->points());
    const bool recognitionOn = state.shapeRecognition();
    ZNGeomShape shape = _engine->Recognize(buffer, {}, recognitionOn ? 1 : 0, recognitionOn);

    _mutablePath = ZNMutablePath(shape.elements);
    _shapeType = shape.type;
    _closed = shape.closed;
    const geom::Point canvas = state.canvasPosition();
    // Removes the canvas offset and zoom from the centre. With the canvas at the origin and a
    // scale of 2, a centre of (300, 200) becomes (150, 100).
    const auto toDocument = geom::AffineTransform::concat(geom::AffineTransform::makeTranslation(-canvas.x, -canvas.y),
                                                          geom::AffineTransform::makeScale(_scale, _scale));
    _position = toDocument.apply(shape.center);
    // The engine refuses a stroke whose shape would not be finite; the canvas's scale can still carry a finite
    // centre past a float's range. Either way no item is made, since one at a null position is lost for good.
    if (shape.type == 0 || !std::isfinite(_position.x) || !std::isfinite(_position.y)) {
        // On this exit a, b and rotation keep the zeros set above, while path, type, closed flag
        // and position already belong to the refused stroke. The delegate is not told.
        ZNShapeRecognition::FreeGeomShape(shape);
        return;
    }
    _a = shape.a;
    _b = shape.b;
    _rotation = shape.rotation;

    std::shared_ptr<ZNShapeModelObject> item;
    if (state.shapeRecognition()) {
        // An open outline gets no fill; this has to precede the creation below, which reads the
        // fill colour.
        if (!_closed) _fillColor = gfx::Color::clear();
        switch (_shapeType) {
            case ShapeTypeCircle:
                // A circle is stored as an ellipse with equal axes: a = 40 sets b to 40 as well.
                // Both members change before the item reads them.
                _b = _a;
                _shapeType = ShapeTypeEllipse;
                item = ZNShapeEllipseModel::createWithObject(*this);
                break;
            case ShapeTypePolygon:
            case ShapeTypeSquare:
            case ShapeTypeRectangle:
            case ShapeTypeTriangle:
                item = ZNShapePolygonModel::createWithObject(*this);
                break;
            case ShapeTypeLine:
            case ShapeTypeLineAlternate: {
                // A line may yet become a connection, which the editor records as its own step; the line item
                // itself leaves no trace in the undo history.
                const auto document = ItemDocument::current();
                const auto undo = document ? document->undoManager() : nullptr;
                // Registration is off only until this case's block ends, so the delegate call
                // further down runs outside it. Without a current document the guard is given a
                // null pointer.
                const base::UndoRegistrationOff off(undo.get());
                item = ZNShapeLineModel::createWithObject(*this);
                break;
            }
            case ShapeTypeEllipse:
                item = ZNShapeEllipseModel::createWithObject(*this);
                break;
            default:
                item = ZNShapeCustomModel::createWithObject(*this);
                break;
        }
    } else {
        // With recognition off, only the alpha of an open stroke's fill is changed, and the item
        // is a custom shape whatever type the engine reported.
        if (!_closed) _fillColor = _fillColor.withAlpha(0.0f);
        item = ZNShapeCustomModel::createWithObject(*this);
    }
    ZNShapeRecognition::FreeGeomShape(shape);

    // Called last, so the delegate can read this stroke's complete values from here while it
    // handles the item.
    if (item && _delegate) _delegate->shapeProcessed(item);
}

// A missing font name, style or point list answers an empty value, just as an unknown key does.
Value ZNRecognitionObject::valueForKey(std::string_view key) const {
    if (key == ItemKey::position) return pointValue(_position);
    if (key == ItemKey::rotation) return Value(_rotation);
    if (key == ItemKey::scale) return Value(_scale);
    if (key == ItemKey::zPosition) return Value(_zPosition);
    if (key == ItemKey::closed) return Value(_closed);
    if (key == ItemKey::shapeType) return Value(_shapeType);
    if (key == ItemKey::lineWidth) return Value(_lineWidth);
    if (key == ItemKey::strokeColor) return ColorObject::value(_strokeColor);
    if (key == ItemKey::innerText) return Value("");
    if (key == ItemKey::textColor) return ColorObject::value(_textColor);
    if (key == ItemKey::fontName) return _fontName ? Value(*_fontName) : Value();
    if (key == ItemKey::fontSize) return Value(_fontSize);
    if (key == ItemKey::textAlignment) return Value(_textAlignment);
    if (key == ItemKey::dashStyle) return Value(_dashStyle);
    if (key == ItemKey::ID) return Value(_ID);
    if (key == ItemKey::mutablePath) return MutablePathObject::value(_mutablePath);
    if (key == ItemKey::style) return _style ? Value(_style) : Value();
    if (key == ItemKey::fillColor) return ColorObject::value(_fillColor);
    // These are the points as drawn, in stage coordinates, not the copy the engine altered;
    // position, by contrast, is in document coordinates.
    if (key == ItemKey::points) return _points ? PointsArrayObject::value(*_points) : Value();
    if (key == ItemKey::a) return Value(_a);
    if (key == ItemKey::b) return Value(_b);
    return {};
}

std::optional<ZNPointsArray> ZNRecognitionObject::pointsFromSegments(const base::Array& segments, std::uint32_t type,
                                                                     bool isClosed) {
    // The namespace qualifier is needed: the bare name would find this member first and call
    // itself without end.
    return skemo::pointsFromSegments(segments, type, isClosed);
}

}  // namespace skemo
