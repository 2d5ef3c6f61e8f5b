#include "model/ZNShapeModelObject.h"

#include <algorithm>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ItemDocument.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ModelArchiving.h"
#include "model/ZNItemConnection.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/geometry/GeometryStrings.h"

namespace skemo {

using base::Value;

namespace {

// The keys the copy constructor reads, in the order it reads them: each one's setter runs with its rules.
constexpr std::string_view kCopyKeys[] = {
    "position",      "rotation",    "scale",     "zPosition",   "closed",   "shapeType",
    "lineWidth",     "strokeColor", "innerText", "textColor",   "fontName", "fontSize",
    "textAlignment", "dashStyle",   "ID",        "mutablePath", "seqn",
};

// The keys of the dictionary form (with "className" besides), and those applied back from it.
constexpr std::string_view kDictionaryKeys[] = {
    "position",  "rotation",      "scale",       "zPosition", "closed",    "shapeType",
    "lineWidth", "fillColor",     "strokeColor", "innerText", "textColor", "fontName",
    "fontSize",  "textAlignment", "dashStyle",   "ID",        "points",    "seqn",
};
constexpr std::string_view kAppliedKeys[] = {
    "position",  "rotation",      "scale",       "zPosition", "closed",    "shapeType",
    "lineWidth", "fillColor",     "strokeColor", "innerText", "textColor", "fontName",
    "fontSize",  "textAlignment", "dashStyle",   "ID",        "seqn",
};

// Keys whose value is an object (or text): nil written to them clears the field. Nil written to any other key
// would have no number to give, so it is not written.
bool isObjectKey(std::string_view key) {
    return key == "strokeColor" || key == "fillColor" || key == "textColor" || key == "innerText" ||
           key == "fontName" || key == "mutablePath" || key == "points" || key == "style";
}

std::uint32_t unsignedValue(const Value& value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value.integerValue(), 0, UINT32_MAX));
}

std::int32_t signedValue(const Value& value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value.integerValue(), INT32_MIN, INT32_MAX));
}

std::optional<std::string> componentString(const gfx::Color& color) { return stringFromColor(color); }

}  // namespace

ZNShapeModelObject::ZNShapeModelObject() : _mainObj(&MainObject::sharedMainObject()) {}

ZNShapeModelObject::~ZNShapeModelObject() = default;

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::self() {
    return std::static_pointer_cast<ZNShapeModelObject>(shared_from_this());
}

// ---- Creation

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::createWithPoints(const ZNPointsArray* points) {
    return newItem<ZNShapeModelObject>(points);
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::createWithObject(const base::KeyValueSource& source) {
    return newCopy<ZNShapeModelObject>(source);
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::newObjectOfClass(std::string_view className) {
    const auto document = ItemDocument::current();
    if (!document) return nullptr;
    auto item = document->createModelObjectOfType(className);
    if (item && item->className() != className) return nullptr;
    return item;
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::copy() const {
    auto item = newObjectOfClass(className());
    if (!item) return nullptr;
    item->initWithPoints(nullptr);
    item->initWithObject(*this);
    item->persistAll();
    return item;
}

void ZNShapeModelObject::initWithPoints(const ZNPointsArray* points) {
    const auto document = ItemDocument::current();
    auto me = self();
    _document = document;

    _ID = 0;
    _seqn = 0;
    _points = points ? std::optional<ZNPointsArray>(*points) : std::nullopt;
    _closed = false;
    _shapeType = 0;
    _rotation = 0.0f;
    _selectable = true;
    _draggable = true;
    _selected = false;
    _locked = false;
    _hidden = false;
    _scale = 1.0f;
    _scaleXY = {1.0f, 1.0f};
    _zPosition = 1.0f;
    if (_points && _points->length() > 0) {
        const geom::Rect bounds = _points->frame();
        _position = {bounds.midX(), bounds.midY()};
    } else {
        _position = {};
    }
    _frame = geom::Rect(_position, {});

    _lineWidth = _mainObj->lineWidth();
    _fillColor = _mainObj->fillColor();
    _strokeColor = _mainObj->strokeColor();
    // The stored forms follow the colours taken, or a reopened item would take whatever the defaults are then.
    _fillColorString = componentString(_fillColor);
    _strokeColorString = componentString(_strokeColor);
    _fontName = _mainObj->fontName();
    _fontSize = _mainObj->fontSize();
    _textColor = _mainObj->textColor();
    _textAlignment = _mainObj->textAlignment();
    _dashStyle = _mainObj->dashStyle();
    _fillAlpha = _fillColor.alpha();
    _backupTextColor = _textColor;
    _innerText.reset();

    _textFrame = _frame;
    _textRotation = 0.0f;
    _textHidden = false;
    _style = std::make_shared<ZNStyle>();
    _textRotatesWithShape = false;
    _originalPath.reset();
    _path.reset();
    _manipulated.clear();
    _currentUndo = document ? document->undoManager() : nullptr;

    // Undoing the creation deletes the item again through the document, which can bring it back on redo.
    if (_currentUndo && document) {
        std::weak_ptr<ItemDocument> weakDocument = document;
        std::weak_ptr<ZNShapeModelObject> weakItem = me;
        _currentUndo->registerUndo(document.get(), [weakDocument, weakItem] {
            auto doc = weakDocument.lock();
            auto item = weakItem.lock();
            if (doc && item) doc->deleteItems({item});
        });
    }
}

void ZNShapeModelObject::initWithObject(const base::KeyValueSource& source) {
    if (_currentUndo) _currentUndo->disableUndoRegistration();
    _loading = true;

    for (const std::string_view key : kCopyKeys) {
        const Value value = source.valueForKey(key);
        if (value.isNil() && !isObjectKey(key)) continue;
        setValueForKey(value, key);
    }
    if (!_fontName) _fontName = _mainObj->fontName();
    _scaleXY = {_scale, _scale};
    _geometry = _mutablePath ? _mutablePath->arrayRepresentation() : std::nullopt;
    _fillColorString = componentString(_fillColor);
    _strokeColorString = componentString(_strokeColor);

    const auto sourceStyle = source.valueForKey("style").asObject<ZNStyle>();
    const gfx::Color sourceFill = ColorObject::color(source.valueForKey("fillColor"));
    if (sourceStyle && sourceStyle->fillGradient() && sourceStyle->fillGradient()->enabled()) {
        _fillAlpha = sourceStyle->fillGradient()->alpha();
    } else {
        _fillAlpha = sourceFill.alpha();
    }
    setValueForKey(source.valueForKey("fillColor"), "fillColor");

    // A source without a style still leaves the item with one, so that every item can be styled.
    _style = std::make_shared<ZNStyle>();
    if (sourceStyle) setStyle(sourceStyle);

    _originalPath.reset();
    if (_mutablePath && _mutablePath->path()) _originalPath = *_mutablePath->path();

    const Value sourcePoints = source.valueForKey("points");
    if (!sourcePoints.isNil()) setPoints(PointsArrayObject::points(sourcePoints));

    _frame = geom::Rect(_position, {});
    _loading = false;
    if (_currentUndo) _currentUndo->enableUndoRegistration();
}

void ZNShapeModelObject::commitDocument(bool always) {
    persistAll();
    const auto document = ItemDocument::current();
    if (document && (always || document->autoCommit())) document->commit();
}

// ---- Forms

base::Dictionary ZNShapeModelObject::dictionaryRepresentation() const {
    base::Dictionary dictionary;
    for (const std::string_view key : kDictionaryKeys) dictionary.emplace(std::string(key), valueForKey(key));
    dictionary.emplace("className", Value(className()));
    return dictionary;
}

void ZNShapeModelObject::applyPropertiesFromDictionary(const base::Dictionary& dictionary) {
    _loading = true;
    if (_currentUndo) _currentUndo->disableUndoRegistration();
    for (const std::string_view key : kAppliedKeys) {
        const auto found = dictionary.find(key);
        if (found != dictionary.end() && !found->second.isNil()) setValueForKey(found->second, key);
    }
    if (_currentUndo) _currentUndo->enableUndoRegistration();
    _fillColorString = componentString(_fillColor);
    _strokeColorString = componentString(_strokeColor);
    const auto points = dictionary.find("points");
    if (points != dictionary.end() && !points->second.isNil()) setPoints(PointsArrayObject::points(points->second));
    _loading = false;
}

base::Dictionary ZNShapeModelObject::allAttributes() const {
    base::Dictionary attributes;
    for (const std::string_view name : storedAttributeNames()) attributes.emplace(std::string(name), storedValue(name));
    return attributes;
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::createFromAttributes(std::string_view className,
                                                                             const base::Dictionary& attributes) {
    if (!isItemClass(className)) return nullptr;
    auto item = newObjectOfClass(className);
    if (!item) return nullptr;
    item->initWithPoints(nullptr);
    item->initWithObject(base::DictionarySource(attributes));
    // The copy reads the run-time keys, which the attributes do not hold; the stored forms of the position, the
    // colours, the outline and the kind's own attributes are taken over as well, and the item is then rebuilt as
    // a loaded one would be, so that it looks exactly like the item it was made from.
    for (const std::string_view name : item->storedAttributeNames()) {
        const auto found = attributes.find(name);
        if (found == attributes.end() || found->second.isNil()) continue;
        if (name == "style" || name == "textColor" || name == "locked") continue;
        item->setStoredValue(found->second, name);
    }
    item->persistAll();
    item->awakeFromFetch();
    return item;
}

// ---- Stored attributes

std::vector<std::string_view> ZNShapeModelObject::storedAttributeNames() const {
    return {"ID",        "seqn",       "shapeType", "closed",    "positionAsString", "scale",
            "rotation",  "zPosition",  "lineWidth", "dashStyle", "fillColorString",  "strokeColorString",
            "textColor", "innerText",  "fontName",  "fontSize",  "textAlignment",    "style",
            "geometry",  "pointsData", "locked"};
}

Value ZNShapeModelObject::storedValue(std::string_view name) const {
    auto text = [](const std::optional<std::string>& s) { return s ? Value(*s) : Value(); };
    if (name == "ID") return Value(_ID);
    if (name == "seqn") return Value(_seqn);
    if (name == "shapeType") return Value(_shapeType);
    if (name == "closed") return Value(_closed);
    if (name == "positionAsString") return text(_positionAsString);
    if (name == "scale") return Value(_scale);
    if (name == "rotation") return Value(_rotation);
    if (name == "zPosition") return Value(_zPosition);
    if (name == "lineWidth") return Value(_lineWidth);
    if (name == "dashStyle") return Value(_dashStyle);
    if (name == "fillColorString") return text(_fillColorString);
    if (name == "strokeColorString") return text(_strokeColorString);
    if (name == "textColor") return ColorObject::value(_textColor);
    if (name == "innerText") return text(_innerText);
    if (name == "fontName") return text(_fontName);
    if (name == "fontSize") return Value(_fontSize);
    if (name == "textAlignment") return Value(_textAlignment);
    if (name == "style") return _style ? Value(_style) : Value();
    if (name == "geometry") return _geometry ? Value(*_geometry) : Value();
    if (name == "pointsData") return _pointsData ? Value(*_pointsData) : Value();
    if (name == "locked") return Value(_locked);
    return {};
}

void ZNShapeModelObject::setStoredValue(const Value& value, std::string_view name) {
    if (name == "ID")
        _ID = unsignedValue(value);
    else if (name == "seqn")
        _seqn = unsignedValue(value);
    else if (name == "shapeType")
        _shapeType = unsignedValue(value);
    else if (name == "closed")
        _closed = value.boolValue();
    else if (name == "positionAsString")
        _positionAsString = optionalString(value);
    else if (name == "scale")
        _scale = value.floatValue(1.0f);
    else if (name == "rotation")
        _rotation = value.floatValue();
    else if (name == "zPosition")
        _zPosition = value.floatValue(1.0f);
    else if (name == "lineWidth")
        _lineWidth = value.floatValue();
    else if (name == "dashStyle")
        _dashStyle = unsignedValue(value);
    else if (name == "fillColorString")
        _fillColorString = optionalString(value);
    else if (name == "strokeColorString")
        _strokeColorString = optionalString(value);
    else if (name == "textColor")
        _textColor = ColorObject::color(value);
    else if (name == "innerText")
        _innerText = optionalString(value);
    else if (name == "fontName")
        _fontName = optionalString(value);
    else if (name == "fontSize")
        _fontSize = value.floatValue();
    else if (name == "textAlignment")
        _textAlignment = signedValue(value);
    else if (name == "style")
        _style = value.asObject<ZNStyle>();
    else if (name == "geometry")
        _geometry = value.isArray() ? std::optional<base::Array>(*value.asArray()) : std::nullopt;
    else if (name == "pointsData")
        _pointsData = value.isData() ? std::optional<base::Data>(*value.asData()) : std::nullopt;
    else if (name == "locked")
        _locked = value.boolValue();
}

// ---- Loading

void ZNShapeModelObject::initPathFromFetch() {
    if (_geometry && !_geometry->empty()) {
        _mutablePath = ZNMutablePath(*_geometry);
    } else {
        initPointsFromFetch();
    }
}

void ZNShapeModelObject::initPointsFromFetch() {
    if (!_pointsData) return;
    // The archive holds nothing but texts; any object in it is refused.
    const auto texts = base::KeyedUnarchiver::unarchivedValue(*_pointsData, {});
    if (!texts || !texts->isArray()) return;
    ZNPointsArray points;
    for (const Value& entry : *texts->asArray()) {
        if (const auto* text = entry.asString()) points.addCGPoint(geom::pointFromString(*text));
    }
    _points = std::move(points);
}

void ZNShapeModelObject::pullStoredAttributes() {
    if (!entity()) return;
    for (const std::string_view name : storedAttributeNames()) setStoredValue(primitiveValueForKey(name), name);
    _containingGroup = std::dynamic_pointer_cast<ZNShapeGroup>(relatedObject("containingGroup"));
}

void ZNShapeModelObject::persist(std::string_view name) {
    if (entity()) setPrimitiveValueForKey(storedValue(name), name);
}

void ZNShapeModelObject::persistAll() {
    if (!entity()) return;
    for (const std::string_view name : storedAttributeNames()) setPrimitiveValueForKey(storedValue(name), name);
}

void ZNShapeModelObject::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeValue(Value(allAttributes()), "allAttributes");
}

void ZNShapeModelObject::registerArchivedClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerModelValueClasses();
        for (const std::string_view name : itemClassNames()) {
            base::KeyedUnarchiver::registerClass(
                std::string(name), {},
                [className = std::string(name)](base::KeyedUnarchiver& coder) -> base::ObjectPtr {
                    const auto attributes =
                        coder.decodeDictionary("allAttributes", {"Color", "ZNStyle", "ZNGradient", "ZNShadow"});
                    if (!attributes) return nullptr;
                    return createFromAttributes(className, *attributes);
                });
        }
    });
}

void ZNShapeModelObject::initFromFetch() {
    const auto document = ItemDocument::current();
    if (document) _document = document;
    _position = _positionAsString ? geom::pointFromString(*_positionAsString) : geom::Point();
    _scaleXY = {_scale, _scale};
    const auto stroke = _strokeColorString ? colorWithString(*_strokeColorString) : std::nullopt;
    _strokeColor = stroke ? *stroke : _mainObj->strokeColor();
    const auto fill = _fillColorString ? colorWithString(*_fillColorString) : std::nullopt;
    _fillColor = fill ? *fill : _mainObj->fillColor();
    if (!_style) _style = std::make_shared<ZNStyle>();
    _style->update();
    _fillAlpha = fillAlpha();
    _selectable = true;
    _draggable = true;
    _manipulated.clear();
    _currentUndo = document ? document->undoManager() : nullptr;
}

void ZNShapeModelObject::awakeWithOutline() {
    pullStoredAttributes();
    initPathFromFetch();
    initFromFetch();
    calculatePath();
    if (const auto group = containingGroup()) group->memberDidAwake();
}

void ZNShapeModelObject::setPoints(const std::optional<ZNPointsArray>& points) {
    _points = points;
    if (!points) {
        _pointsData.reset();
    } else {
        base::Array texts;
        texts.reserve(static_cast<std::size_t>(points->length()));
        for (const geom::Point& p : points->points()) texts.emplace_back(geom::stringFromPoint(p));
        _pointsData = base::KeyedArchiver::archivedDataWithRootObject(Value(std::move(texts)));
    }
    persist("pointsData");
}

// ---- Key-value access

Value ZNShapeModelObject::valueForKey(std::string_view key) const {
    auto text = [](const std::optional<std::string>& s) { return s ? Value(*s) : Value(); };
    if (key == "position") return pointValue(_position);
    if (key == "rotation") return Value(_rotation);
    if (key == "scale") return Value(_scale);
    if (key == "scaleXY") return pointValue(_scaleXY);
    if (key == "zPosition") return Value(_zPosition);
    if (key == "closed") return Value(_closed);
    if (key == "shapeType") return Value(_shapeType);
    if (key == "lineWidth") return Value(lineWidth());
    if (key == "fillColor") return ColorObject::value(_fillColor);
    if (key == "fillAlpha") return Value(fillAlpha());
    if (key == "strokeColor") return ColorObject::value(_strokeColor);
    if (key == "innerText") return text(_innerText);
    if (key == "textColor") return ColorObject::value(_textColor);
    if (key == "fontName") return text(_fontName);
    if (key == "fontSize") return Value(_fontSize);
    if (key == "textAlignment") return Value(_textAlignment);
    if (key == "dashStyle") return Value(_dashStyle);
    if (key == "ID") return Value(_ID);
    if (key == "seqn") return Value(_seqn);
    if (key == "points") return PointsArrayObject::value(_points);
    if (key == "mutablePath") return MutablePathObject::value(_mutablePath);
    if (key == "style") return _style ? Value(_style) : Value();
    if (key == "selected") return Value(_selected);
    if (key == "locked") return Value(_locked);
    if (key == "deleted") return Value(_deleted);
    if (key == "hidden") return Value(_hidden);
    if (key == "frame") return rectValue(_frame);
    if (key == "textFrame") return rectValue(_textFrame);
    return storedValue(key);
}

void ZNShapeModelObject::setValueForKey(const Value& value, std::string_view key) {
    if (value.isNil() && !isObjectKey(key)) {
        if (key == "dashStyle") setDashStyle(0);
        return;
    }
    if (key == "position" || key == "scaleXY") {
        const auto point = pointFromValue(value);
        if (!point) return;
        if (key == "position")
            setPosition(*point);
        else
            setScaleXY(*point);
    } else if (key == "rotation") {
        setRotation(value.floatValue());
    } else if (key == "scale") {
        setScale(value.floatValue());
    } else if (key == "zPosition") {
        setZPosition(value.floatValue());
    } else if (key == "closed") {
        _closed = value.boolValue();
        persist("closed");
    } else if (key == "shapeType") {
        _shapeType = unsignedValue(value);
        persist("shapeType");
    } else if (key == "lineWidth") {
        setLineWidth(value.floatValue());
    } else if (key == "fillColor") {
        setFillColor(ColorObject::color(value));
    } else if (key == "fillAlpha") {
        setFillAlpha(value.floatValue());
    } else if (key == "strokeColor") {
        setStrokeColor(ColorObject::color(value));
    } else if (key == "innerText") {
        setInnerText(optionalString(value));
    } else if (key == "textColor") {
        setTextColor(ColorObject::color(value));
    } else if (key == "fontName") {
        setFontName(optionalString(value));
    } else if (key == "fontSize") {
        setFontSize(value.floatValue());
    } else if (key == "textAlignment") {
        setTextAlignment(signedValue(value));
    } else if (key == "dashStyle") {
        setDashStyle(unsignedValue(value));
    } else if (key == "ID") {
        setID(unsignedValue(value));
    } else if (key == "seqn") {
        setSeqn(unsignedValue(value));
    } else if (key == "mutablePath") {
        _mutablePath = MutablePathObject::path(value);
    } else if (key == "points") {
        setPoints(PointsArrayObject::points(value));
    } else if (key == "style") {
        if (const auto style = value.asObject<ZNStyle>()) setStyle(style);
    } else if (key == "locked") {
        setLocked(value.boolValue());
    } else if (key == "selected") {
        setSelected(value.boolValue());
    } else if (key == "deleted") {
        setDeleted(value.boolValue());
    } else if (key == "hidden") {
        setHidden(value.boolValue());
    }
}

// ---- Flags

void ZNShapeModelObject::setSelected(bool selected) {
    if (selected == _selected) return;
    announce("selected", [&] { _selected = selected; });
    calcFrame();
}

void ZNShapeModelObject::setDeleted(bool deleted) {
    if (deleted == _deleted) return;
    announce("deleted", [&] { _deleted = deleted; });
}

void ZNShapeModelObject::setHidden(bool hidden) {
    if (hidden == _hidden) return;
    _hidden = hidden;
    if (!hidden) base::NotificationCenter::defaultCenter().post(ItemHiddenStateChangeNotification, Value(self()));
}

void ZNShapeModelObject::setTextHidden(bool hidden) {
    if (hidden == _textHidden) return;
    announce("textFrame", [&] { _textHidden = hidden; });
}

void ZNShapeModelObject::setSeqn(std::uint32_t seqn) {
    announce("seqn", [&] { _seqn = seqn; });
    persist("seqn");
}

void ZNShapeModelObject::setID(std::uint32_t ID) {
    _ID = ID;
    persist("ID");
}

void ZNShapeModelObject::setInitalParams() {
    _initPosition = _position;
    _initScale = _scale;
    _initRotation = _rotation;
}

// ---- Connections

bool ZNShapeModelObject::addConnection(const std::shared_ptr<ZNShapeModelObject>& connection,
                                       base::Dictionary* userInfo) {
    const auto* added = dynamic_cast<const ZNItemConnection*>(connection.get());
    if (!added) return false;
    base::Dictionary scratch;
    base::Dictionary& info = userInfo ? *userInfo : scratch;
    for (const auto& listed : _connections) {
        const auto* existing = dynamic_cast<const ZNItemConnection*>(listed.get());
        if (!existing) continue;
        const bool sameWay = existing->obj1() == added->obj1() && existing->obj2() == added->obj2();
        const bool otherWay = existing->obj1() == added->obj2() && existing->obj2() == added->obj1();
        if (sameWay || otherWay) {
            info["connection"] = Value(listed);
            return false;
        }
    }
    _connections.push_back(connection);
    info["connection"] = Value(connection);
    return true;
}

void ZNShapeModelObject::removeConnection(const ZNShapeModelObject* connection) {
    if (!connection) return;
    std::erase_if(_connections, [connection](const auto& listed) { return listed.get() == connection; });
}

void ZNShapeModelObject::updateConnections() {
    // A connection's update may change the list (a connection that finds itself gone removes itself), so the
    // walk goes over a snapshot.
    const auto snapshot = _connections;
    for (const auto& connection : snapshot) {
        if (auto* routed = dynamic_cast<ZNItemConnection*>(connection.get())) routed->update();
    }
}

}  // namespace skemo
