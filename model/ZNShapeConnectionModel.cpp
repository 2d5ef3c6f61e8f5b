#include "model/ZNShapeConnectionModel.h"

#include <algorithm>
#include <cstdio>

#include "model/ItemDocument.h"
#include "model/ItemValues.h"
#include "model/LabelMeasure.h"
#include "model/MainObject.h"

namespace skemo {

using base::Value;

namespace {

// The connection's own keys of the dictionary form, in the order they are applied back.
constexpr std::string_view kConnectionKeys[] = {
    "obj1ID", "obj2ID", "connectionStyle", "headArrowStyle", "tailArrowStyle", "filletRadius", "inverted",
    "start",  "end",
};

// Wider than any label is laid out.
constexpr float kUnwrappedWidth = 100000.0f;

std::uint32_t unsignedValue(const Value& value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value.integerValue(), 0, UINT32_MAX));
}

std::optional<ConnectionEnd> endOf(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return std::nullopt;
    return ConnectionEnd{item->position(), item->frame(), item->path() ? &*item->path() : nullptr};
}

}  // namespace

ZNShapeConnectionModel::ZNShapeConnectionModel() = default;

ZNShapeConnectionModel::~ZNShapeConnectionModel() {
    if (auto item = _obj1.lock()) item->removeConnection(this);
    if (auto item = _obj2.lock()) item->removeConnection(this);
}

std::string ZNShapeConnectionModel::description() const {
    char text[96];
    std::snprintf(text, sizeof text, "<ZNShapeConnectionModel obj1:%p obj2:%p>", static_cast<const void*>(obj1()),
                  static_cast<const void*>(obj2()));
    return text;
}

// ---- Creation

void ZNShapeConnectionModel::applyCreationDefaults() {
    const MainObject& main = mainObj();
    _shapeType = kShapeType;
    _closed = false;
    _selectable = true;
    _draggable = false;
    _lineWidth = main.lineWidth();
    _connectionStyle = _internalConnectionStyle = main.connectionStyle();
    _headArrowStyle = main.headArrowStyle();
    _tailArrowStyle = main.tailArrowStyle();
    _filletRadius = main.filletRadius();
    _inverted = false;
    _textAlignment = 1;
    _textRotatesWithShape = true;
    _innerText = std::string();
    _route.clearGeometry();
}

std::shared_ptr<ZNShapeConnectionModel> ZNShapeConnectionModel::createWithObj1(
    const std::shared_ptr<ZNShapeModelObject>& obj1, const std::shared_ptr<ZNShapeModelObject>& obj2) {
    auto connection = newItem<ZNShapeConnectionModel>(nullptr);
    if (connection) {
        connection->_loading = true;
        connection->_obj1 = obj1;
        connection->_obj2 = obj2;
        connection->_obj1ID = obj1 ? obj1->ID() : 0;
        connection->_obj2ID = obj2 ? obj2->ID() : 0;
        connection->_points.reset();
        connection->applyCreationDefaults();
        connection->update();
        connection->_loading = false;
        // The defaults and ends were set on the fields directly; the store must see them too, or a reopened
        // document would take the connection for a plain item.
        connection->persistAll();
    }
    if (const auto document = ItemDocument::current()) document->commit();
    return connection;
}

void ZNShapeConnectionModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    // The copy's keys are part of making it, not changes to undo.
    if (_currentUndo) _currentUndo->disableUndoRegistration();
    _loading = true;
    _selectable = true;
    _draggable = false;
    _textRotatesWithShape = true;
    _route.clearGeometry();
    for (const std::string_view key : kConnectionKeys) {
        const Value value = source.valueForKey(key);
        if (!value.isNil()) setValueForKey(value, key);
    }
    _internalConnectionStyle = _connectionStyle;
    _loading = false;
    if (_currentUndo) _currentUndo->enableUndoRegistration();
}

// ---- Ends

geom::Point ZNShapeConnectionModel::start() const {
    const auto item = _obj1.lock();
    return item ? item->position() : geom::Point();
}

geom::Point ZNShapeConnectionModel::end() const {
    const auto item = _obj2.lock();
    return item ? item->position() : geom::Point();
}

// ---- Routing

ConnectionInputs ZNShapeConnectionModel::inputs() const {
    ConnectionInputs in;
    in.connectionStyle = _connectionStyle;
    in.filletRadius = _filletRadius;
    in.lineWidth = _lineWidth;
    in.inverted = _inverted;
    in.headArrow = mainObj().arrowHeadForStyle(_headArrowStyle);
    in.tailArrow = mainObj().arrowHeadForStyle(_tailArrowStyle);
    in.obj1 = endOf(_obj1.lock());
    in.obj2 = endOf(_obj2.lock());
    return in;
}

std::uint32_t ZNShapeConnectionModel::determineConnectionStyle() {
    const std::uint32_t style = _route.determineConnectionStyle(inputs());
    _scale = _route.scale();
    _position = _route.position();
    return style;
}

void ZNShapeConnectionModel::drawConnectionForStyle(std::uint32_t style) {
    _route.drawConnectionForStyle(style, inputs());
    _path = _route.path();
    _textRotation = _route.textRotation();
}

void ZNShapeConnectionModel::update() {
    if (_loading || !shouldRender()) return;
    _shapeType = kShapeType;
    _internalConnectionStyle = determineConnectionStyle();
    drawConnectionForStyle(_internalConnectionStyle);
    calcFrame();
}

void ZNShapeConnectionModel::updateHitPath() { _route.updateHitPath(_filletRadius); }

bool ZNShapeConnectionModel::hitTestForPoint(geom::Point point) const {
    return _route.hitTestForPoint(point, _filletRadius);
}

void ZNShapeConnectionModel::calcFrame() {
    announce("frame", [&] {
        _route.calcFrame(_lineWidth);
        _frame = _route.frame();
    });
    calcTextFrame();
}

void ZNShapeConnectionModel::calcTextFrame() {
    announce("textFrame", [&] {
        const std::string font = _fontName.value_or(std::string());
        const float size = _fontSize;
        _route.calcTextFrame(
            _innerText,
            [&](std::string_view text, geom::Size within) {
                // The available width changes with every move of an end, so measuring at it would miss the
                // label cache every time. A label that fits unwrapped lays out the same at any width it fits in.
                const geom::Size unwrapped = measureLabel(text, font, size, kUnwrappedWidth, within.height);
                if (unwrapped.width <= within.width) return unwrapped;
                return measureLabel(text, font, size, within.width, within.height);
            },
            mainObj().canvasSize().height);
        _textSize = _route.textSize();
        _textFrame = _route.textFrame();
    });
}

void ZNShapeConnectionModel::transformWithScale(float, float) {}

// ---- Settings

template <typename T>
bool ZNShapeConnectionModel::change(T& field, T value, std::string_view key, bool lockable,
                                    void (ZNShapeConnectionModel::*setter)(T)) {
    if ((lockable && _locked) || field == value) return false;
    const T old = field;
    registerUndoNamed(
        key, [old, setter](ZNShapeModelObject& item) { (static_cast<ZNShapeConnectionModel&>(item).*setter)(old); });
    announce(key, [&] { field = value; });
    return true;
}

void ZNShapeConnectionModel::setConnectionStyle(std::uint32_t style) {
    if (!change(_connectionStyle, style, "connectionStyle", true, &ZNShapeConnectionModel::setConnectionStyle)) return;
    _internalConnectionStyle = style;
    update();
}

void ZNShapeConnectionModel::setFilletRadius(float radius) {
    if (change(_filletRadius, radius, "filletRadius", true, &ZNShapeConnectionModel::setFilletRadius)) update();
}

void ZNShapeConnectionModel::setHeadArrowStyle(std::uint32_t style) {
    if (change(_headArrowStyle, style, "headArrowStyle", true, &ZNShapeConnectionModel::setHeadArrowStyle)) update();
}

void ZNShapeConnectionModel::setTailArrowStyle(std::uint32_t style) {
    if (change(_tailArrowStyle, style, "tailArrowStyle", true, &ZNShapeConnectionModel::setTailArrowStyle)) update();
}

void ZNShapeConnectionModel::setConnectionInverted(bool inverted) {
    if (change(_inverted, inverted, "inverted", false, &ZNShapeConnectionModel::setConnectionInverted)) update();
}

void ZNShapeConnectionModel::setLineWidth(float width) {
    if (width <= 0.0f) return;
    ZNShapeModelObject::setLineWidth(width);
    update();
}

// ---- Forms

base::Dictionary ZNShapeConnectionModel::dictionaryRepresentation() const {
    base::Dictionary dictionary = ZNShapeModelObject::dictionaryRepresentation();
    for (const std::string_view key : kConnectionKeys) dictionary[std::string(key)] = valueForKey(key);
    return dictionary;
}

void ZNShapeConnectionModel::applyPropertiesFromDictionary(const base::Dictionary& dictionary) {
    ZNShapeModelObject::applyPropertiesFromDictionary(dictionary);
    _loading = true;
    for (const std::string_view key : kConnectionKeys) {
        const auto found = dictionary.find(key);
        if (found != dictionary.end() && !found->second.isNil()) setValueForKey(found->second, key);
    }
    _internalConnectionStyle = _connectionStyle;
    _loading = false;
}

std::vector<std::string_view> ZNShapeConnectionModel::storedAttributeNames() const {
    auto names = ZNShapeModelObject::storedAttributeNames();
    names.insert(names.end(), {"obj1ID", "obj2ID", "connectionStyle", "headArrowStyle", "tailArrowStyle",
                               "filletRadius", "inverted"});
    return names;
}

Value ZNShapeConnectionModel::storedValue(std::string_view name) const {
    if (name == "obj1ID") return Value(_obj1ID);
    if (name == "obj2ID") return Value(_obj2ID);
    if (name == "connectionStyle") return Value(_connectionStyle);
    if (name == "headArrowStyle") return Value(_headArrowStyle);
    if (name == "tailArrowStyle") return Value(_tailArrowStyle);
    if (name == "filletRadius") return Value(_filletRadius);
    if (name == "inverted") return Value(_inverted);
    return ZNShapeModelObject::storedValue(name);
}

void ZNShapeConnectionModel::setStoredValue(const Value& value, std::string_view name) {
    if (name == "obj1ID")
        _obj1ID = unsignedValue(value);
    else if (name == "obj2ID")
        _obj2ID = unsignedValue(value);
    else if (name == "connectionStyle")
        _connectionStyle = unsignedValue(value);
    else if (name == "headArrowStyle")
        _headArrowStyle = unsignedValue(value);
    else if (name == "tailArrowStyle")
        _tailArrowStyle = unsignedValue(value);
    else if (name == "filletRadius")
        _filletRadius = value.floatValue();
    else if (name == "inverted")
        _inverted = value.boolValue();
    else
        ZNShapeModelObject::setStoredValue(value, name);
}

Value ZNShapeConnectionModel::valueForKey(std::string_view key) const {
    if (key == "start") return pointValue(start());
    if (key == "end") return pointValue(end());
    if (key == "internalConnectionStyle") return Value(_internalConnectionStyle);
    if (key == "connectionInverted") return Value(_inverted);
    if (key == "obj1ID" || key == "obj2ID" || key == "connectionStyle" || key == "headArrowStyle" ||
        key == "tailArrowStyle" || key == "filletRadius" || key == "inverted") {
        return storedValue(key);
    }
    return ZNShapeModelObject::valueForKey(key);
}

void ZNShapeConnectionModel::setValueForKey(const Value& value, std::string_view key) {
    if (key == "obj1ID")
        setObj1ID(unsignedValue(value));
    else if (key == "obj2ID")
        setObj2ID(unsignedValue(value));
    else if (key == "connectionStyle")
        setConnectionStyle(unsignedValue(value));
    else if (key == "headArrowStyle")
        setHeadArrowStyle(unsignedValue(value));
    else if (key == "tailArrowStyle")
        setTailArrowStyle(unsignedValue(value));
    else if (key == "filletRadius")
        setFilletRadius(value.floatValue());
    else if (key == "inverted" || key == "connectionInverted")
        setConnectionInverted(value.boolValue());
    // The ends' positions are read from the ends at every routing; a stored copy of them has nothing to set.
    else if (key == "start" || key == "end")
        return;
    else
        ZNShapeModelObject::setValueForKey(value, key);
}

// ---- Loading and reuse

void ZNShapeConnectionModel::initConnectionFromFetch() {
    _closed = false;
    _selectable = true;
    _draggable = false;
    _textRotatesWithShape = true;
}

void ZNShapeConnectionModel::awakeFromFetch() {
    // The ends, style and arrowheads come from the store like every item's attributes.
    pullStoredAttributes();
    initFromFetch();
    initConnectionFromFetch();
    _internalConnectionStyle = _connectionStyle;
    update();
    if (!_innerText) _innerText = std::string();
    if (const auto item = _obj1.lock()) _obj1ID = item->ID();
    if (const auto item = _obj2.lock()) _obj2ID = item->ID();
}

void ZNShapeConnectionModel::reset() {
    if (_currentUndo) _currentUndo->disableUndoRegistration();
    applyCreationDefaults();
    _rotation = 0.0f;
    _selected = false;
    _locked = false;
    _hidden = false;
    _scale = 1.0f;
    _scaleXY = {1.0f, 1.0f};
    const geom::Point s = start();
    const geom::Point e = end();
    _position = {s.x + (e.x - s.x) * 0.5f, s.y + (e.y - s.y) * 0.5f};
    const MainObject& main = mainObj();
    _fillColor = main.fillColor();
    _strokeColor = main.strokeColor();
    _fontName = main.fontName();
    _fontSize = main.fontSize();
    _textColor = _backupTextColor = main.textColor();
    _dashStyle = main.dashStyle();
    if (_currentUndo) _currentUndo->enableUndoRegistration();
    update();
}

}  // namespace skemo
