// The item's geometry (canvas outline, frames, hit tests) and its setters with their undo rules.

#include <cmath>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/LabelMeasure.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNStyle.h"
#include "platform/geometry/AffineTransform.h"
#include "platform/geometry/GeometryStrings.h"

namespace skemo {

using base::Value;

namespace {

// Every item's frame is at least this square around its position, so that small items stay easy to touch.
constexpr float kMinimumHitSide = 24.0f;

// A gradient that is present but disabled counts as no gradient, so the fill alpha is then read
// from and written to the plain colour.
bool hasEnabledGradient(const ZNStyle* style) {
    return style && style->fillGradient() && style->fillGradient()->enabled();
}

}  // namespace

// The change runs at once, between the two notices, which is why callers can capture their locals
// by reference. Announcements nest: a move announces the frame from inside the announcement of the
// position.
void ZNShapeModelObject::announce(std::string_view key, const std::function<void()>& change) {
    // Every setter that announces comes through here, so this one check covers them all.
    SKEMO_ASSERT_OWNING_THREAD_FOR(ItemDocument::thread, "the change of the item key \"" + std::string(key) + "\"");
    willChangeValueForKey(key);
    change();
    didChangeValueForKey(key);
}

// The entry holds the item weakly, so the undo history does not keep a dropped item alive and its
// entry then does nothing. Callers hand in a call of a public setter, so going back also
// announces, persists and registers the opposite change. Without an undo manager nothing is
// recorded.
void ZNShapeModelObject::registerUndo(std::function<void(ZNShapeModelObject&)> call) {
    if (!_currentUndo) return;
    std::weak_ptr<ZNShapeModelObject> weak = self();
    _currentUndo->registerUndo(this, [weak, call = std::move(call)] {
        if (auto item = weak.lock()) call(*item);
    });
}

void ZNShapeModelObject::registerUndoNamed(std::string_view actionName, std::function<void(ZNShapeModelObject&)> call) {
    registerUndo(std::move(call));
    // The name is set only while registration is on. With it off no action was added, and the name
    // would land on whatever action came before.
    if (_currentUndo && _currentUndo->isUndoRegistrationEnabled()) _currentUndo->setActionName(std::string(actionName));
}

// True as soon as one of the keys has a remembered start value, that is, between startManipulation
// and stopManipulation for it.
bool ZNShapeModelObject::gestureOn(std::initializer_list<std::string_view> keys) const {
    for (const std::string_view key : keys) {
        if (isManipulating(key)) return true;
    }
    return false;
}

// For example, 7.0 becomes about 0.717, while 6.0 and -7.0 come back unchanged. The float nearest
// to a full turn is slightly larger than the double it is compared with, so exactly one turn
// becomes 0.
float ZNShapeModelObject::wrapRotation(float rotation) {
    // Angles past a full turn are brought back into it; negative angles are left alone, as stored documents
    // carry them.
    if (static_cast<double>(rotation) > 6.283185307179585) return std::fmod(rotation, 6.2831855f);
    return rotation;
}

// ---- Geometry

void ZNShapeModelObject::rebuildPath(const geom::AffineTransform& transform) {
    // The outline is always derived afresh from the untransformed original, never from the last
    // _path, so rounding errors do not pile up over a long drag. Without an original, _path keeps
    // what it had.
    if (!_originalPath) return;
    _path = _originalPath->transformed(transform);
}

void ZNShapeModelObject::transformWithScale(float scale, float rotation) {
    const auto transform =
        geom::AffineTransform::concat(geom::AffineTransform::concat(geom::AffineTransform::makeScale(scale, scale),
                                                                    geom::AffineTransform::makeRotation(rotation)),
                                      geom::AffineTransform::makeTranslation(_position.x, _position.y));
    rebuildPath(transform);
}

// Rotation and scale are concatenated in the opposite order to transformWithScale. With equal
// factors both orders give the same outline; with unequal ones they differ, so the two methods
// cannot stand in for each other.
void ZNShapeModelObject::transformWithScaleXY(float scaleX, float scaleY, float rotation) {
    const auto transform =
        geom::AffineTransform::concat(geom::AffineTransform::concat(geom::AffineTransform::makeRotation(rotation),
                                                                    geom::AffineTransform::makeScale(scaleX, scaleY)),
                                      geom::AffineTransform::makeTranslation(_position.x, _position.y));
    rebuildPath(transform);
}

// An outline held in _mutablePath wins over the one the caller offers. Position, scale and
// rotation must already be set, because the outline is placed with them straight away.
void ZNShapeModelObject::useOutline(std::optional<gfx::Path> ownOutline) {
    if (_mutablePath && _mutablePath->path()) {
        _originalPath = *_mutablePath->path();
    } else {
        _originalPath = std::move(ownOutline);
    }
    transformShape();
}

// The path has to be rebuilt before the frame, which is measured from the path's bounding box.
void ZNShapeModelObject::transformShape() {
    transformWithScale(_scale, _rotation);
    calcFrame();
}

// The frame joins the outline's bounds with the minimum square and grows by half the line width on
// each side, as the stroke straddles the outline. At position (100, 100), with an outline 10 wide
// and high around it and a line width of 4, the square from 88 to 112 covers the outline and the
// frame runs from 86 to 114.
void ZNShapeModelObject::calcFrame() {
    announce(ItemKey::frame, [&] {
        const geom::Rect square(_position.x - kMinimumHitSide / 2, _position.y - kMinimumHitSide / 2, kMinimumHitSide,
                                kMinimumHitSide);
        const geom::Rect bounds = _path ? _path->pathBoundingBox() : geom::Rect::null();
        _frame = bounds.unionWith(square).insetBy(-_lineWidth / 2, -_lineWidth / 2);
    });
    // The label is laid out from _frame, so it is recomputed whenever the frame is, and only after
    // the new frame is in place.
    calcTextFrame();
}

// Needs an up-to-date _frame. Without a font name nothing can be measured and the previous text
// frame stays.
void ZNShapeModelObject::calcTextFrame() {
    if (!_fontName) return;
    if (!_innerText) {
        // Without a label the text frame shrinks to an empty rectangle at the position, so
        // hitTestForPoint does not find a label that is gone.
        _textFrame = geom::Rect(_position, {});
        return;
    }
    announce(ItemKey::textFrame, [&] {
        const float width = _frame.width() - 10.0f;
        // An empty label is measured as one letter, so that the caret has room before anything is typed.
        const std::string_view label = _innerText->empty() ? std::string_view("X") : std::string_view(*_innerText);
        const geom::Size needed = measuredLabelSize(label, width);
        // The label takes at least the width on offer, and both sides are rounded up so that the
        // measured text is not cut. In a frame 110 wide the offer is 100; text measured at 63.2 by
        // 17.4 then gets 100 by 18.
        _textSize = {std::ceil(std::max(needed.width, width)), std::ceil(needed.height)};
        // The rectangle is built around the origin so that the rotation turns it about its own
        // centre; only then is it moved to the middle of the frame. What is kept is the upright
        // box around the turned label: 100 by 18 after a quarter turn takes up 18 by 100, before
        // rounding to whole units.
        const geom::Rect centred(-_textSize.width / 2, -_textSize.height / 2, _textSize.width, _textSize.height);
        const geom::Rect turned = centred.applying(geom::AffineTransform::makeRotation(_textRotation));
        _textFrame = turned.offsetBy(_frame.midX(), _frame.midY()).integral();
    });
}

geom::Size ZNShapeModelObject::measuredLabelSize(std::string_view label, float width) const {
    return measureLabel(label, _fontName.value_or(std::string()), _fontSize, width, _mainObj->canvasSize().height);
}

bool ZNShapeModelObject::hitTestForPoint(geom::Point point) const {
    if (_hidden) return false;
    // A label can reach beyond the frame of its item, so a point outside the frame still hits when
    // it falls on the text.
    if (!_frame.contains(point)) return _textFrame.contains(point);
    if (!_path) return true;
    // Thin outlines are hit anywhere in their frame; a line of a few points could hardly be touched otherwise.
    const geom::Rect bounds = _path->pathBoundingBox();
    // One narrow side is enough: an outline 24 wide and 300 high is hit anywhere in its frame,
    // while one of 25 by 300 needs a point inside the path itself.
    if (bounds.width() <= kMinimumHitSide || bounds.height() <= kMinimumHitSide) return true;
    return _path->containsPoint(point, gfx::FillRule::Winding);
}

bool ZNShapeModelObject::hitTestForRect(const geom::Rect& rect) const {
    if (_hidden) return false;
    return _frame.contains(rect) || _frame.intersects(rect);
}

// ---- Moves, scales and turns

void ZNShapeModelObject::setPosition(geom::Point position) {
    if (_locked || !_draggable) return;
    // Positions are kept in whole units, so (10.4, 20.6) becomes (10, 21). The comparison uses the
    // rounded value, so a drag too small to reach the next unit causes no undo step, notice or
    // write.
    const geom::Point rounded(std::round(position.x), std::round(position.y));
    if (rounded == _position) return;
    // During a gesture the steps in between are not registered; stopManipulation adds one entry
    // for the whole move. Scaling and turning count too, as they remember the position as well. A
    // member of a group registers nothing here.
    if (!gestureOn({ItemKey::position, ItemKey::rotation, ItemKey::scale}) && !isInGroup()) {
        const geom::Point old = _position;
        registerUndo([old](ZNShapeModelObject& item) { item.setPosition(old); });
    }
    announce(ItemKey::position, [&] {
        _position = rounded;
        transformShape();
        // The text is the stored form of the position, from which initFromFetch restores it, so it
        // must be renewed before the persist call below.
        _positionAsString = geom::stringFromPoint(_position);
    });
    persist(ItemKey::positionAsString);
    // Connections are updated last, when the new position and frame are there for them to read.
    updateConnections();
}

void ZNShapeModelObject::setScale(float scale) {
    // Zero and negative factors are refused, since they would collapse or mirror the outline;
    // startManipulation leaves such a scale out of its record for the same reason.
    if (_locked || !_draggable || scale == _scale || scale <= 0.0f) return;
    if (!isManipulating(ItemKey::scale) && !isInGroup()) {
        const float oldScale = _scale;
        const geom::Point oldPosition = _position;
        registerUndo([oldScale](ZNShapeModelObject& item) { item.setScale(oldScale); });
        // The position is registered with the scale, so that undoing restores where the item was
        // as well as its size. setScaleXY and setRotation register the same kind of pair.
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    announce(ItemKey::scale, [&] {
        _scale = scale;
        // Both factors follow the uniform scale, because setRotation rebuilds the outline from
        // _scaleXY and would otherwise bring back an older size.
        _scaleXY = {scale, scale};
        transformWithScale(_scale, _rotation);
        calcFrame();
    });
    persist(ItemKey::scale);
    updateConnections();
}

void ZNShapeModelObject::setScaleXY(geom::Point scaleXY) {
    if (_locked || !_draggable) return;
    if (!isManipulating(ItemKey::scale) && !isInGroup()) {
        const geom::Point oldScale = _scaleXY;
        const geom::Point oldPosition = _position;
        registerUndo([oldScale](ZNShapeModelObject& item) { item.setScaleXY(oldScale); });
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    announce(ItemKey::scale, [&] {
        _scaleXY = scaleXY;
        // The single scale takes the larger factor, so (2, 0.5) is recorded as 2.
        _scale = std::max(scaleXY.x, scaleXY.y);
        transformWithScaleXY(_scaleXY.x, _scaleXY.y, _rotation);
        calcFrame();
    });
    persist(ItemKey::scale);
    updateConnections();
}

void ZNShapeModelObject::setRotation(float rotation) {
    if (_locked || !_draggable || rotation == _rotation) return;
    if (!isManipulating(ItemKey::rotation) && !isInGroup()) {
        const float oldRotation = _rotation;
        const geom::Point oldPosition = _position;
        registerUndo([oldRotation](ZNShapeModelObject& item) { item.setRotation(oldRotation); });
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    announce(ItemKey::rotation, [&] {
        // The angle is wrapped before the label takes it over, so both hold the same value. The
        // label's angle must be set before calcFrame, which lays out the text with it.
        _rotation = wrapRotation(rotation);
        if (_textRotatesWithShape) _textRotation = _rotation;
        // Built from the two separate factors, so that an unevenly scaled item keeps its
        // proportions through a turn.
        transformWithScaleXY(_scaleXY.x, _scaleXY.y, _rotation);
        calcFrame();
    });
    persist(ItemKey::rotation);
    updateConnections();
}

// ---- Order, lock and stroke

void ZNShapeModelObject::setZPosition(float zPosition) {
    if (zPosition == _zPosition) return;
    const float old = _zPosition;
    // Unlike the position, the order is not part of a gesture, so each change is its own named
    // undo step. Locked items can be reordered too.
    registerUndoNamed(ItemKey::zPosition, [old](ZNShapeModelObject& item) { item.setZPosition(old); });
    announce(ItemKey::zPosition, [&] { _zPosition = zPosition; });
    persist(ItemKey::zPosition);
}

void ZNShapeModelObject::setLocked(bool locked) {
    // The lock itself is not tested here as in the other setters; if it were, a locked item could
    // never be unlocked, not even by undo.
    if (locked == _locked) return;
    const bool old = _locked;
    registerUndoNamed(ItemKey::locked, [old](ZNShapeModelObject& item) { item.setLocked(old); });
    announce(ItemKey::locked, [&] { _locked = locked; });
    persist(ItemKey::locked);
}

void ZNShapeModelObject::setLineWidth(float width) {
    if (_locked || width == _lineWidth) return;
    const float old = _lineWidth;
    registerUndoNamed(ItemKey::lineWidth, [old](ZNShapeModelObject& item) { item.setLineWidth(old); });
    announce(ItemKey::lineWidth, [&] {
        _lineWidth = width;
        // The frame includes half the stroke on each side, so going from a width of 2 to 6 can
        // push each edge out by 2.
        calcFrame();
    });
    persist(ItemKey::lineWidth);
}

void ZNShapeModelObject::setDashStyle(std::uint32_t dashStyle) {
    if (_locked || dashStyle == _dashStyle) return;
    const std::uint32_t old = _dashStyle;
    registerUndoNamed(ItemKey::dashStyle, [old](ZNShapeModelObject& item) { item.setDashStyle(old); });
    announce(ItemKey::dashStyle, [&] { _dashStyle = dashStyle; });
    persist(ItemKey::dashStyle);
}

// ---- Label

void ZNShapeModelObject::setFontSize(float size) {
    if (_locked || size == _fontSize) return;
    const float old = _fontSize;
    registerUndoNamed(ItemKey::fontSize, [old](ZNShapeModelObject& item) { item.setFontSize(old); });
    announce(ItemKey::fontSize, [&] { _fontSize = size; });
    persist(ItemKey::fontSize);
    // The size changes how much room the label needs, so its frame is measured again once the new
    // size is set. The alignment does not enter into that measurement, and setTextAlignment leaves
    // the frame alone.
    calcTextFrame();
}

void ZNShapeModelObject::setTextAlignment(std::int32_t alignment) {
    if (_locked || alignment == _textAlignment) return;
    const std::int32_t old = _textAlignment;
    registerUndoNamed(ItemKey::textAlignment, [old](ZNShapeModelObject& item) { item.setTextAlignment(old); });
    announce(ItemKey::textAlignment, [&] { _textAlignment = alignment; });
    persist(ItemKey::textAlignment);
}

void ZNShapeModelObject::setFontName(std::optional<std::string> name) {
    if (_locked || name == _fontName) return;
    auto old = _fontName;
    registerUndo([old](ZNShapeModelObject& item) { item.setFontName(old); });
    announce(ItemKey::fontName, [&] { _fontName = std::move(name); });
    persist(ItemKey::fontName);
    calcTextFrame();
}

// A character takes at least one byte, so a text with no more bytes than the limit needs no
// counting. Otherwise the text is cut where the first surplus character starts, which never splits
// a UTF-8 sequence. Were the limit 3, a text of four characters taking 1, 2, 2 and 1 bytes would
// be cut to 5 bytes.
std::optional<std::string> ZNShapeModelObject::boundedLabel(std::optional<std::string> text) {
    if (!text || text->size() <= maximumLabelLength) return text;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text->size(); ++i) {
        // Every byte but a UTF-8 continuation byte starts a character.
        if ((static_cast<unsigned char>((*text)[i]) & 0xC0) != 0x80 && ++characters > maximumLabelLength) {
            text->resize(i);
            break;
        }
    }
    return text;
}

void ZNShapeModelObject::setInnerText(std::optional<std::string> text) {
    if (_locked) return;
    // The text is bounded before it is compared, so setting the same overlong text twice changes
    // nothing the second time.
    text = boundedLabel(std::move(text));
    // No label never counts as equal, so clearing a label that is already clear still recomputes its frame.
    if (text && _innerText && *text == *_innerText) return;
    auto old = _innerText;
    registerUndo([old](ZNShapeModelObject& item) { item.setInnerText(old); });
    announce(ItemKey::innerText, [&] { _innerText = std::move(text); });
    persist(ItemKey::innerText);
    // While an item is loading its frame is not settled yet, so measuring the label against it
    // would be wasted.
    if (!_loading) calcTextFrame();
}

// ---- Colours and style

float ZNShapeModelObject::fillAlpha() const {
    // With an enabled gradient the visible alpha is the gradient's; initFromFetch uses this to
    // recover _fillAlpha after loading.
    if (hasEnabledGradient(_style.get())) return _style->fillGradient()->alpha();
    return _fillColor.alpha();
}

void ZNShapeModelObject::setFillColor(const gfx::Color& color) {
    if (_locked || color == _fillColor) return;
    // A fill of none is not registered as something to go back to. During a gesture
    // stopManipulation registers the start colour instead.
    if (!isManipulating(ItemKey::fillColor) && !_fillColor.isNone()) {
        const gfx::Color old = _fillColor;
        registerUndo([old](ZNShapeModelObject& item) { item.setFillColor(old); });
    }
    announce(ItemKey::fillColor, [&] {
        // The item's own alpha replaces the one the colour brings: with _fillAlpha at 0.5, an
        // opaque red is kept as red at 0.5.
        _fillColor = color.withAlpha(_fillAlpha);
        // A plain colour replaces a gradient: the two are never shown together.
        if (_style && _style->fillGradient()) _style->setFillGradient(nullptr);
        if (auto text = stringFromColor(_fillColor)) _fillColorString = std::move(text);
    });
    persist(ItemKey::fillColorString);
    // The style is written as well, because its gradient may just have been removed.
    persist(ItemKey::style);
}

void ZNShapeModelObject::setFillAlpha(float alpha) {
    if (alpha == _fillAlpha) return;
    if (!isManipulating(ItemKey::fillAlpha)) {
        const float old = _fillAlpha;
        registerUndo([old](ZNShapeModelObject& item) { item.setFillAlpha(old); });
    }
    _fillAlpha = alpha;
    // With an enabled gradient only the gradient takes the alpha, and the plain colour below it
    // stays as it was. _fillAlpha is set in both cases, so a colour or style chosen later picks up
    // the same value.
    if (hasEnabledGradient(_style.get())) {
        announce(ItemKey::style, [&] { _style->fillGradient()->setAlpha(alpha); });
        persist(ItemKey::style);
        return;
    }
    announce(ItemKey::fillColor, [&] {
        _fillColor = _fillColor.withAlpha(alpha);
        if (auto text = stringFromColor(_fillColor)) _fillColorString = std::move(text);
    });
    persist(ItemKey::fillColorString);
}

void ZNShapeModelObject::setStrokeColor(const gfx::Color& color) {
    // Colours are compared by their stored text, so two that are written the same way count as
    // equal and cause no undo step.
    if (_locked || stringFromColor(color) == stringFromColor(_strokeColor)) return;
    if (!isManipulating(ItemKey::strokeColor) && !_strokeColor.isNone()) {
        const gfx::Color old = _strokeColor;
        registerUndo([old](ZNShapeModelObject& item) { item.setStrokeColor(old); });
    }
    announce(ItemKey::strokeColor, [&] {
        _strokeColor = color;
        if (auto text = stringFromColor(_strokeColor)) _strokeColorString = std::move(text);
    });
    persist(ItemKey::strokeColorString);
}

void ZNShapeModelObject::setTextColor(const gfx::Color& color) {
    if (_locked || stringFromColor(color) == stringFromColor(_textColor)) return;
    if (!isManipulating(ItemKey::textColor) && !_textColor.isNone()) {
        const gfx::Color old = _textColor;
        registerUndo([old](ZNShapeModelObject& item) { item.setTextColor(old); });
    }
    announce(ItemKey::textColor, [&] { _textColor = color; });
    persist(ItemKey::textColor);
}

void ZNShapeModelObject::setStyle(const std::shared_ptr<ZNStyle>& style) {
    if (_locked) return;
    // The undo entry needs a copy, since setFillAlpha and setFillColor change the current style in
    // place and would alter a shared one.
    const auto old = _style ? _style->copy() : nullptr;
    registerUndo([old](ZNShapeModelObject& item) { item.setStyle(old); });
    announce(ItemKey::style, [&] {
        // The item keeps its own copy, so later edits do not reach the caller's style. A null
        // style resets the item to a fresh one instead of leaving it without any.
        _style = style ? style->copy() : std::make_shared<ZNStyle>();
        // The item's alpha wins over the alpha that comes with the new gradient, so changing the
        // style keeps the transparency.
        if (hasEnabledGradient(_style.get())) _style->fillGradient()->setAlpha(_fillAlpha);
    });
    persist(ItemKey::style);
}

void ZNShapeModelObject::mergeStyle(const std::shared_ptr<ZNStyle>& style) {
    // The pointer alone is enough for undo here: the merge works on a copy that then replaces
    // _style, so this item no longer edits the old object.
    const auto old = _style;
    registerUndo([old](ZNShapeModelObject& item) { item.setStyle(old); });
    announce(ItemKey::style, [&] {
        auto merged = old ? old->copy() : std::make_shared<ZNStyle>();
        merged->mergeWithStyle(style.get());
        if (hasEnabledGradient(merged.get())) merged->fillGradient()->setAlpha(_fillAlpha);
        _style = std::move(merged);
    });
    persist(ItemKey::style);
}

// ---- Gestures

void ZNShapeModelObject::startManipulation(std::string_view key) {
    // A repeated start keeps the first value, so the undo entry leads back to where the gesture
    // really began.
    if (isManipulating(key)) return;
    if (key == ItemKey::position) {
        _manipulated.emplace(ItemKey::position, pointValue(_position));
    } else if (key == ItemKey::scale || key == ItemKey::rotation) {
        if (key == ItemKey::scale) {
            if (_scale > 0.0f) _manipulated.emplace(ItemKey::scale, Value(_scale));
        } else {
            _manipulated.emplace(ItemKey::rotation, Value(_rotation));
        }
        // Scaling and turning also remember the position, since the item may be moved along with
        // them. This makes a position gesture count as running until stopManipulation takes the
        // entry out.
        _manipulated[ItemKey::position] = pointValue(_position);
    } else if (key == ItemKey::fillColor) {
        _manipulated.emplace(ItemKey::fillColor, ColorObject::value(_fillColor));
    } else if (key == ItemKey::strokeColor) {
        _manipulated.emplace(ItemKey::strokeColor, ColorObject::value(_strokeColor));
    } else if (key == ItemKey::textColor) {
        _manipulated.emplace(ItemKey::textColor, ColorObject::value(_textColor));
    } else if (key == ItemKey::fillAlpha) {
        _manipulated.emplace(ItemKey::fillAlpha, Value(_fillAlpha));
    }
}

// Turns a whole gesture into one step back: a drag from (10, 10) to (40, 25) through many small
// moves registers only the return to (10, 10). If the value ends where it started, nothing is
// registered.
void ZNShapeModelObject::stopManipulation(std::string_view key) {
    // Takes the remembered value of a key out of the gesture record; nil when there is none.
    auto take = [this](std::string_view name) {
        const auto found = _manipulated.find(name);
        if (found == _manipulated.end()) return Value();
        Value value = found->second;
        _manipulated.erase(found);
        return value;
    };
    auto registerPosition = [this](const Value& remembered) {
        const geom::Point start = pointFromValue(remembered).value_or(geom::Point());
        registerUndo([start](ZNShapeModelObject& item) { item.setPosition(start); });
    };

    // A stop without a start has nothing to go back to and registers nothing.
    if (key == ItemKey::position) {
        const auto start = pointFromValue(take(ItemKey::position));
        if (start && *start != _position) registerPosition(pointValue(*start));
    } else if (key == ItemKey::scale || key == ItemKey::rotation) {
        const Value remembered = take(key);
        // The position remembered with the gesture is always forgotten at its end: left behind, it would mark a
        // move gesture as running and keep every later move out of the undo history.
        const Value position = take(ItemKey::position);
        if (remembered.isNil()) return;
        const float start = remembered.floatValue();
        const float present = key == ItemKey::scale ? _scale : _rotation;
        if (present == start || (key == ItemKey::scale && start <= 0.0f)) return;
        if (key == ItemKey::scale)
            registerUndo([start](ZNShapeModelObject& item) { item.setScale(start); });
        else
            registerUndo([start](ZNShapeModelObject& item) { item.setRotation(start); });
        // Reached only when the scale or angle has changed; the position then goes back with it,
        // as it does for a change made outside a gesture.
        if (!position.isNil()) registerPosition(position);
    } else if (key == ItemKey::fillColor || key == ItemKey::strokeColor || key == ItemKey::textColor) {
        const Value remembered = take(key);
        if (remembered.isNil()) return;
        const gfx::Color start = ColorObject::color(remembered);
        const gfx::Color present = key == ItemKey::fillColor     ? _fillColor
                                   : key == ItemKey::strokeColor ? _strokeColor
                                                                 : _textColor;
        // The same comparison by text as in the colour setters, so a colour that returns to its
        // start leaves no entry.
        if (stringFromColor(start) == stringFromColor(present)) return;
        if (key == ItemKey::fillColor)
            registerUndo([start](ZNShapeModelObject& item) { item.setFillColor(start); });
        else if (key == ItemKey::strokeColor)
            registerUndo([start](ZNShapeModelObject& item) { item.setStrokeColor(start); });
        else
            registerUndo([start](ZNShapeModelObject& item) { item.setTextColor(start); });
    } else if (key == ItemKey::fillAlpha) {
        const Value remembered = take(ItemKey::fillAlpha);
        if (remembered.isNil()) return;
        const float start = remembered.floatValue();
        if (start != _fillAlpha) registerUndo([start](ZNShapeModelObject& item) { item.setFillAlpha(start); });
    }
}

}  // namespace skemo
