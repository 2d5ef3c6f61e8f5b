/*
 * Creates canvas items, copies them, restores them from storage or an archive, and keeps their
 * flags and connections. A new item is first filled with defaults by initWithPoints, then
 * optionally overlaid from a source by initWithObject, and finishCreation persists it. A fetched
 * item takes the other way: awakeWithOutline pulls the stored attributes, turns them into run-time
 * values and has the outline calculated. Several values therefore exist twice, as a run-time value
 * and as a stored text or archive, and the code that changes one has to keep the other in step.
 */
#include "model/ZNShapeModelObject.h"

#include <algorithm>

#include "model/ColorObject.h"
#include "model/ColorStrings.h"
#include "model/ItemAttributes.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ModelArchiving.h"
#include "model/ZNItemConnection.h"
#include "model/ZNShapeGroup.h"
#include "model/ZNStyle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/geometry/GeometryStrings.h"

namespace skemo {

using base::Value;

namespace {

std::optional<std::string> componentString(const gfx::Color& color) { return stringFromColor(color); }

}  // namespace

ZNShapeModelObject::ZNShapeModelObject() : _mainObj(&MainObject::sharedMainObject()) {}

ZNShapeModelObject::~ZNShapeModelObject() = default;

// Works only once a shared pointer owns the item, so it cannot be used in the constructor. This is
// why the setup that needs it sits in initWithPoints.
std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::self() {
    return std::static_pointer_cast<ZNShapeModelObject>(shared_from_this());
}

// ---- Creation

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::createWithPoints(const ZNPointsArray* points) {
    return newItemWithPoints<ZNShapeModelObject>(points);
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::createWithObject(const base::KeyValueSource& source) {
    return newCopy<ZNShapeModelObject>(source);
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::newObjectOfClass(std::string_view className) {
    const auto document = ItemDocument::current();
    if (!document) return nullptr;
    auto item = document->createModelObjectOfType(className);
    // An object of another class than the one asked for is refused, so a caller that gets an item
    // can rely on its kind. Without a current document there is no item at all.
    if (item && item->className() != className) return nullptr;
    return item;
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::newCopyOfClass(std::string_view className,
                                                                       const base::KeyValueSource& source) {
    auto item = newObjectOfClass(className);
    if (!item) return nullptr;
    // The defaults must come first: they reset every field the source may not cover, and they set
    // the undo manager that initWithObject then silences.
    item->initWithPoints(nullptr);
    item->initWithObject(source);
    item->finishCreation(item->copyCommit());
    return item;
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::copy() const { return newCopyOfClass(className(), *this); }

// All attributes are persisted in every case; the argument only decides about the commit. None
// leaves it to the caller, Always commits if there is a document, and any other value commits only
// if the document has autoCommit on.
void ZNShapeModelObject::finishCreation(CreationCommit commit) {
    _creating = false;
    persistAll();
    if (commit == CreationCommit::None) return;
    const auto document = ItemDocument::current();
    if (document && (commit == CreationCommit::Always || document->autoCommit())) document->commit();
}

void ZNShapeModelObject::initWithPoints(const ZNPointsArray* points) {
    const auto document = ItemDocument::current();
    auto me = self();
    _document = document;
    _creating = true;

    _ID = 0;
    _seqn = 0;
    // Having no points and having an empty array are kept apart, but both place the item at the
    // origin below.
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
    // The item sits at the middle of its points: if they span (10, 20) to (50, 40), the position
    // is (30, 30).
    if (_points && _points->length() > 0) {
        const geom::Rect bounds = _points->frame();
        _position = {bounds.midX(), bounds.midY()};
    } else {
        _position = {};
    }
    // The frame stays an empty rectangle at the position until an outline is built and calcFrame
    // runs.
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
    // Taken from the default fill, because setFillColor puts _fillAlpha on each colour it is
    // given; a leftover value would change the next fill.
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

    // Undoing the creation deletes the item again through the document, which can bring it back on redo. It is
    // filed under the item, like every other action about it, so that it goes when the item is purged.
    if (_currentUndo && document) {
        // Both references are weak, so the undo history keeps neither the document nor the item
        // alive, and the entry does nothing once either is gone.
        std::weak_ptr<ItemDocument> weakDocument = document;
        std::weak_ptr<ZNShapeModelObject> weakItem = me;
        _currentUndo->registerUndo(me.get(), [weakDocument, weakItem] {
            auto doc = weakDocument.lock();
            auto item = weakItem.lock();
            if (doc && item) doc->deleteItems({item});
        });
    }
}

// Expects initWithPoints to have run. Registration is off for the whole method, so filling in the
// values adds no undo steps; the entry for the creation was made before and stays.
void ZNShapeModelObject::initWithObject(const base::KeyValueSource& source) {
    const base::UndoRegistrationOff off(_currentUndo.get());
    _loading = true;

    copyKeys(classAttributes(), source);
    // Without a font name calcTextFrame would return early and the label would get no frame.
    if (!_fontName) _fontName = _mainObj->fontName();
    _scaleXY = {_scale, _scale};
    _geometry = _mutablePath ? _mutablePath->arrayRepresentation() : std::nullopt;
    _fillColorString = componentString(_fillColor);
    _strokeColorString = componentString(_strokeColor);

    const auto sourceStyle = source.valueForKey(ItemKey::style).asObject<ZNStyle>();
    const gfx::Color sourceFill = ColorObject::color(source.valueForKey(ItemKey::fillColor));
    // The alpha comes from whichever fill is shown: a source with an enabled gradient at 0.4 over
    // an opaque colour gives 0.4. It must be settled before setStyle below, which puts _fillAlpha
    // on the copied gradient.
    if (sourceStyle && sourceStyle->fillGradient() && sourceStyle->fillGradient()->enabled()) {
        _fillAlpha = sourceStyle->fillGradient()->alpha();
    } else {
        _fillAlpha = sourceFill.alpha();
    }
    setValueForKey(source.valueForKey(ItemKey::fillColor), ItemKey::fillColor);

    // A source without a style still leaves the item with one, so that every item can be styled.
    _style = std::make_shared<ZNStyle>();
    if (sourceStyle) setStyle(sourceStyle);

    _originalPath.reset();
    if (_mutablePath && _mutablePath->path()) _originalPath = *_mutablePath->path();

    const Value sourcePoints = source.valueForKey(ItemKey::points);
    // Goes through setPoints so that the archived form is built along with the points. A source
    // without points leaves those of the item alone.
    if (!sourcePoints.isNil()) setPoints(PointsArrayObject::points(sourcePoints));

    _frame = geom::Rect(_position, {});
    _loading = false;
}

// ---- Forms

void ZNShapeModelObject::applyPropertiesFromDictionary(const base::Dictionary& dictionary) {
    // Keeps setInnerText from measuring the label while the values are only partly applied.
    _loading = true;
    {
        const base::UndoRegistrationOff off(_currentUndo.get());
        applyKeys(classAttributes(), dictionary);
    }
    // The texts are written anew from the colours now in place, so that the stored and the
    // run-time forms agree.
    _fillColorString = componentString(_fillColor);
    _strokeColorString = componentString(_strokeColor);
    const auto points = dictionary.find(ItemKey::points);
    if (points != dictionary.end() && !points->second.isNil()) setPoints(PointsArrayObject::points(points->second));
    _loading = false;
}

std::shared_ptr<ZNShapeModelObject> ZNShapeModelObject::createFromAttributes(std::string_view className,
                                                                             const base::Dictionary& attributes) {
    // The class name is checked before anything is created, so an unknown one leaves no half-made
    // item behind in the document.
    if (!isItemClass(className)) return nullptr;
    auto item = newObjectOfClass(className);
    if (!item) return nullptr;
    item->initWithPoints(nullptr);
    item->initWithObject(base::DictionarySource(attributes));
    // The copy reads the run-time keys, which the attributes do not hold; the stored forms of the position, the
    // colours, the outline and the kind's own attributes are taken over as well, and the item is then rebuilt as
    // a loaded one would be, so that it looks exactly like the item it was made from.
    for (const ItemAttribute* attribute : item->attributeTable().stored()) {
        const std::string_view name = attribute->name;
        const auto found = attributes.find(name);
        // An attribute that is missing or nil keeps the value it already has from the steps above.
        if (found == attributes.end() || found->second.isNil()) continue;
        if (name == ItemKey::style || name == ItemKey::textColor || name == ItemKey::locked) continue;
        attribute->store(*item, found->second);
    }
    item->finishCreation(item->copyCommit());
    item->awakeFromFetch();
    return item;
}

// ---- Loading

void ZNShapeModelObject::initPathFromFetch() {
    // A stored geometry takes precedence; the points are read only when there is none or it is
    // empty.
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
    // Data that cannot be read, or that is not an array, leaves the points as they were. Inside a
    // readable array, entries that are not texts are skipped.
    if (!texts || !texts->isArray()) return;
    ZNPointsArray points;
    for (const Value& entry : *texts->asArray()) {
        if (const auto* text = entry.asString()) points.addCGPoint(geom::pointFromString(*text));
    }
    _points = std::move(points);
}

// Everything goes into one dictionary under a single key, the same key that the decoder in
// registerArchivedClasses asks for.
void ZNShapeModelObject::encodeWithCoder(base::KeyedArchiver& coder) const {
    coder.encodeValue(Value(allAttributes()), "allAttributes");
}

void ZNShapeModelObject::registerArchivedClasses() {
    static std::once_flag once;
    // The registration happens once per process, however often and from whichever thread this is
    // called.
    std::call_once(once, [] {
        registerModelValueClasses();
        for (const std::string_view name : itemClassNames()) {
            base::KeyedUnarchiver::registerClass(
                std::string(name), {},
                [className = std::string(name)](base::KeyedUnarchiver& coder) -> base::ObjectPtr {
                    // Only the listed classes are accepted inside the dictionary. If it cannot be
                    // decoded, the result is null and no item is created.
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
    // A colour text that is absent or cannot be parsed falls back to the current default; the fill
    // below is treated the same way.
    const auto stroke = _strokeColorString ? colorWithString(*_strokeColorString) : std::nullopt;
    _strokeColor = stroke ? *stroke : _mainObj->strokeColor();
    const auto fill = _fillColorString ? colorWithString(*_fillColorString) : std::nullopt;
    _fillColor = fill ? *fill : _mainObj->fillColor();
    if (!_style) _style = std::make_shared<ZNStyle>();
    _style->update();
    // Must come after the fill colour and the style are restored, since fillAlpha() reads the
    // gradient if it is enabled and the colour otherwise.
    _fillAlpha = fillAlpha();
    _selectable = true;
    _draggable = true;
    // Start values from before the fetch no longer apply; left in, they would make a gesture seem
    // to be running and keep later changes out of the undo history.
    _manipulated.clear();
    _currentUndo = document ? document->undoManager() : nullptr;
}

void ZNShapeModelObject::awakeWithOutline() {
    // The order matters. The stored attributes are pulled first because the next two steps read
    // the geometry, the points and the texts; position, scale and colours are restored before the
    // path is calculated; the group hears of its member last, when the member is complete.
    pullStoredAttributes();
    initPathFromFetch();
    initFromFetch();
    calculatePath();
    if (const auto group = containingGroup()) group->memberDidAwake();
}

// Keeps the points and their archive together: each point is written as a text, the form
// initPointsFromFetch reads back. No points clears both. The change is neither announced nor
// registered for undo.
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
    persist(ItemKey::pointsData);
}

// ---- Flags

void ZNShapeModelObject::setSelected(bool selected) {
    if (selected == _selected) return;
    // Being selected is a passing state: it is announced, but neither persisted nor registered for
    // undo.
    announce(ItemKey::selected, [&] { _selected = selected; });
    calcFrame();
}

void ZNShapeModelObject::setDeleted(bool deleted) {
    if (deleted == _deleted) return;
    announce(ItemKey::deleted, [&] { _deleted = deleted; });
}

void ZNShapeModelObject::setHidden(bool hidden) {
    // This setter does not go through announce, so it checks the thread itself; setID does the
    // same.
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    if (hidden == _hidden) return;
    _hidden = hidden;
    // The notification is sent only when the item becomes visible again, and after the flag is
    // set, so that receivers find the new state.
    if (!hidden) base::NotificationCenter::defaultCenter().post(ItemHiddenStateChangeNotification, Value(self()));
}

void ZNShapeModelObject::setTextHidden(bool hidden) {
    if (hidden == _textHidden) return;
    // Announced under the key of the text frame, so whoever watches the label's frame also learns
    // that it was hidden or shown.
    announce(ItemKey::textFrame, [&] { _textHidden = hidden; });
}

void ZNShapeModelObject::setSeqn(std::uint32_t seqn) {
    announce(ItemKey::seqn, [&] { _seqn = seqn; });
    persist(ItemKey::seqn);
}

void ZNShapeModelObject::setID(std::uint32_t ID) {
    SKEMO_ASSERT_OWNING_THREAD(ItemDocument::thread);
    _ID = ID;
    persist(ItemKey::ID);
}

// Remembers the present position, scale and rotation as a starting point; nothing is announced or
// persisted.
void ZNShapeModelObject::setInitalParams() {
    _initPosition = _position;
    _initScale = _scale;
    _initRotation = _rotation;
}

// ---- Connections

bool ZNShapeModelObject::addConnection(const std::shared_ptr<ZNShapeModelObject>& connection,
                                       base::Dictionary* userInfo) {
    // Only real connection items are accepted; null or any other kind of item returns false and
    // leaves userInfo untouched.
    const auto* added = dynamic_cast<const ZNItemConnection*>(connection.get());
    if (!added) return false;
    base::Dictionary scratch;
    // The local dictionary stands in when the caller passes none, so the code below can write its
    // answer without checking.
    base::Dictionary& info = userInfo ? *userInfo : scratch;
    for (const auto& listed : _connections) {
        const auto* existing = dynamic_cast<const ZNItemConnection*>(listed.get());
        if (!existing) continue;
        // Two items are joined at most once, whichever way round: with a connection from one to
        // the other listed, the reverse is refused too. The caller then gets false and finds the
        // existing connection in the dictionary, or true and the new one after an addition.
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
    // Compared by address alone, so a connection that is not in the list simply removes nothing.
    std::erase_if(_connections, [connection](const auto& listed) { return listed.get() == connection; });
}

void ZNShapeModelObject::updateConnections() {
    // A connection's update may change the list (a connection that finds itself gone removes itself), so the
    // walk goes over a snapshot.
    const auto snapshot = _connections;
    // The snapshot also shares ownership, so a connection that takes itself off the list during
    // its update stays alive until the walk is over.
    for (const auto& connection : snapshot) {
        if (auto* routed = dynamic_cast<ZNItemConnection*>(connection.get())) routed->update();
    }
}

}  // namespace skemo
