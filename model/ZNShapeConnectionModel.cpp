/*
 * Keeps the line between two items in step with them. Whatever changes a setting or an end leads
 * to update(), which collects fresh inputs from both ends, lets the route choose a drawable style
 * and build the geometry, and copies the results into the item's own fields. The setters share one
 * helper for the lock check, undo and notices, then re-route. Creating, copying and applying a
 * dictionary raise `_loading` while fields are filled, which turns update() off, so routing has to
 * be asked for afterwards. Loaded connections know their ends only by ID until joinEndsByID links
 * them.
 */
#include "model/ZNShapeConnectionModel.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "model/ItemAttributes.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/LabelMeasure.h"
#include "model/MainObject.h"
#include "platform/foundation/UndoManager.h"

namespace skemo {

using base::Value;

namespace {

// Wider than any label is laid out.
constexpr float kUnwrappedWidth = 100000.0f;

// A missing item gives no end at all rather than one at the zero point. The path is passed as a
// pointer into the item, not as a copy, so the result must be used before the item or its path
// changes.
std::optional<ConnectionEnd> endOf(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return std::nullopt;
    return ConnectionEnd{item->position(), item->frame(), item->path() ? &*item->path() : nullptr};
}

}  // namespace

ZNShapeConnectionModel::ZNShapeConnectionModel() = default;

// Takes this connection off the lists of both ends. An end that is already destroyed locks to null
// and is skipped, so items and connections can go in either order.
ZNShapeConnectionModel::~ZNShapeConnectionModel() {
    if (auto item = _obj1.lock()) item->removeConnection(this);
    if (auto item = _obj2.lock()) item->removeConnection(this);
}

std::string ZNShapeConnectionModel::description() const {
    // Two 64-bit pointers printed as 0x and 16 digits make a text of 72 characters, which fits;
    // snprintf would cut a longer one instead of overrunning the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "<ZNShapeConnectionModel obj1:%p obj2:%p>", static_cast<const void*>(obj1()),
                  static_cast<const void*>(obj2()));
    return text;
}

// ---- Creation

void ZNShapeConnectionModel::applyCreationDefaults() {
    // Writes the fields directly, not through the setters, so nothing here registers undo, sends
    // notices or routes. Both a new connection and one being reset start from this state; reset()
    // adds the item's own fields on top.
    const MainObject& main = mainObj();
    _shapeType = kShapeType;
    _closed = false;
    _selectable = true;
    _draggable = false;
    _connectionStyle = _internalConnectionStyle = main.connectionStyle();
    _headArrowStyle = main.headArrowStyle();
    _tailArrowStyle = main.tailArrowStyle();
    _filletRadius = main.filletRadius();
    _inverted = false;
    _textAlignment = 1;
    _textRotatesWithShape = true;
    _innerText = std::string();
    // Drops what an earlier use of the object may have drawn, so that no old route remains until
    // the next update.
    _route.clearGeometry();
}

std::shared_ptr<ZNShapeConnectionModel> ZNShapeConnectionModel::createWithObj1(
    const std::shared_ptr<ZNShapeModelObject>& obj1, const std::shared_ptr<ZNShapeModelObject>& obj2) {
    auto connection = newItem<ZNShapeConnectionModel>(nullptr);
    if (connection) {
        // While this is set update() returns at once, so the call below draws nothing. The route
        // appears with the first update() made after the flag is cleared.
        connection->_loading = true;
        connection->_obj1 = obj1;
        connection->_obj2 = obj2;
        // The IDs are recorded beside the weak references because they are what the attribute
        // table stores; an absent end is recorded as 0.
        connection->_obj1ID = obj1 ? obj1->ID() : 0;
        connection->_obj2ID = obj2 ? obj2->ID() : 0;
        connection->_points.reset();
        connection->applyCreationDefaults();
        connection->update();
        connection->_loading = false;
        // The defaults and ends were set on the fields directly; the store must see them too, or a reopened
        // document would take the connection for a plain item.
        connection->finishCreation(CreationCommit::None);
    }
    if (const auto document = ItemDocument::current()) document->commit();
    return connection;
}

void ZNShapeConnectionModel::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    // The copy's keys are part of making it, not changes to undo.
    const base::UndoRegistrationOff off(_currentUndo.get());
    // The copied keys go through setters that each end in update(). The flag holds those calls
    // back, as the copy has no ends to route between yet.
    _loading = true;
    _selectable = true;
    _draggable = false;
    _textRotatesWithShape = true;
    _route.clearGeometry();
    copyKeys(classAttributes(), source);
    // The setter returns early when the copied style equals the present one, so the drawn style is
    // brought in line here for both cases.
    _internalConnectionStyle = _connectionStyle;
    _loading = false;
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
    // Collected anew for each routing step and not cached, so a moved end or a changed setting is
    // picked up without anyone having to report it. Arrowhead style numbers are resolved to their
    // shapes here, which leaves the route free of any use of the application state.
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

// Returns the style that can be drawn, which may differ from the one asked for. The scale and
// position found along the way are copied to the item, since other code reads them there and not
// from the route.
std::uint32_t ZNShapeConnectionModel::determineConnectionStyle() {
    const std::uint32_t style = _route.determineConnectionStyle(inputs());
    _scale = _route.scale();
    _position = _route.position();
    return style;
}

// Expects a style already settled by determineConnectionStyle(); the path and label angle are
// taken from the route only after it has drawn.
void ZNShapeConnectionModel::drawConnectionForStyle(std::uint32_t style) {
    _route.drawConnectionForStyle(style, inputs());
    _path = _route.path();
    _textRotation = _route.textRotation();
}

void ZNShapeConnectionModel::update() {
    // With this early return the previous geometry stays in place untouched.
    if (_loading || !shouldRender()) return;
    _shapeType = kShapeType;
    // The result goes to the internal style only. `_connectionStyle` keeps what was asked for, so
    // a fallback chosen for the present placement of the ends can be dropped again once they move.
    _internalConnectionStyle = determineConnectionStyle();
    drawConnectionForStyle(_internalConnectionStyle);
    // Comes last because the frame is taken from the route just drawn; it also brings the label
    // frame up to date.
    calcFrame();
}

void ZNShapeConnectionModel::updateHitPath() { _route.updateHitPath(_filletRadius); }

// No ends are passed, so the test is made against the route as last drawn; after an end moves,
// update() has to run before the answer follows it.
bool ZNShapeConnectionModel::hitTestForPoint(geom::Point point) const {
    return _route.hitTestForPoint(point, _filletRadius);
}

void ZNShapeConnectionModel::calcFrame() {
    // The assignment happens inside the callback so that the frame's change notice covers it. The
    // label frame gets its own notice afterwards, outside this one.
    announce(ItemKey::frame, [&] {
        _route.calcFrame(_lineWidth);
        _frame = _route.frame();
    });
    calcTextFrame();
}

void ZNShapeConnectionModel::calcTextFrame() {
    announce(ItemKey::textFrame, [&] {
        // An item without a font name is measured with an empty one. The measuring callback refers
        // to these locals, which is fine as long as calcTextFrame calls it before returning and
        // does not keep it.
        const std::string font = _fontName.value_or(std::string());
        const float size = _fontSize;
        _route.calcTextFrame(
            _innerText,
            [&](std::string_view text, geom::Size within) {
                // The available width changes with every move of an end, so measuring at it would miss the
                // label cache every time. A label that fits unwrapped lays out the same at any width it fits in.
                const geom::Size unwrapped = measureLabel(text, font, size, kUnwrappedWidth, within.height);
                // With 120 points available, a label 80 wide unwrapped is answered by this single
                // measurement; one 200 wide is measured a second time at 120 so that it wraps.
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
    // An unchanged value stops here, so it leaves no undo step and the calling setter does not
    // route. A lock stops only the settings passed as lockable.
    if ((lockable && _locked) || field == value) return false;
    const T old = field;
    // Undo calls the same setter with the old value, so undoing also sends the notices and
    // re-routes. Changing a radius from 4 to 10 registers a call with 4. The old value is captured
    // by copy and the item is handed in, so the closure holds no pointer to this object.
    registerUndoNamed(
        key, [old, setter](ZNShapeModelObject& item) { (static_cast<ZNShapeConnectionModel&>(item).*setter)(old); });
    announce(key, [&] { field = value; });
    return true;
}

void ZNShapeConnectionModel::setConnectionStyle(std::uint32_t style) {
    if (!change(_connectionStyle, style, ItemKey::connectionStyle, true, &ZNShapeConnectionModel::setConnectionStyle))
        return;
    // update() replaces this when it routes, but it does nothing while `_loading` is set;
    // assigning here keeps both styles equal in that case.
    _internalConnectionStyle = style;
    update();
}

void ZNShapeConnectionModel::setFilletRadius(float radius) {
    if (change(_filletRadius, radius, ItemKey::filletRadius, true, &ZNShapeConnectionModel::setFilletRadius)) update();
}

void ZNShapeConnectionModel::setHeadArrowStyle(std::uint32_t style) {
    if (change(_headArrowStyle, style, ItemKey::headArrowStyle, true, &ZNShapeConnectionModel::setHeadArrowStyle))
        update();
}

void ZNShapeConnectionModel::setTailArrowStyle(std::uint32_t style) {
    if (change(_tailArrowStyle, style, ItemKey::tailArrowStyle, true, &ZNShapeConnectionModel::setTailArrowStyle))
        update();
}

// Passed as not lockable, so the direction can be turned round even on a locked connection.
void ZNShapeConnectionModel::setConnectionInverted(bool inverted) {
    if (change(_inverted, inverted, ItemKey::inverted, false, &ZNShapeConnectionModel::setConnectionInverted)) update();
}

void ZNShapeConnectionModel::setLineWidth(float width) {
    if (width <= 0.0f) return;
    ZNShapeModelObject::setLineWidth(width);
    // The item's setter is not asked whether it changed anything, so the route is rebuilt for each
    // width above 0.
    update();
}

// ---- Forms

void ZNShapeConnectionModel::applyPropertiesFromDictionary(const base::Dictionary& dictionary) {
    ZNShapeModelObject::applyPropertiesFromDictionary(dictionary);
    // Raised only after the item's part has been applied. Each connection key goes through its
    // setter, and without the flag every changed one would route again with the rest still unread.
    // Undo registration is not switched off here, unlike in initWithObject.
    _loading = true;
    applyKeys(classAttributes(), dictionary);
    _internalConnectionStyle = _connectionStyle;
    _loading = false;
}

// ---- Loading and reuse

void ZNShapeConnectionModel::initConnectionFromFetch() {
    // These flags are fixed for a connection, so they are set after the item's own loading and
    // override whatever was stored for them.
    _closed = false;
    _selectable = true;
    _draggable = false;
    _textRotatesWithShape = true;
}

void ZNShapeConnectionModel::awakeFromFetch() {
    // The ends, style and arrowheads come from the store like every item's attributes.
    pullStoredAttributes();
    initFromFetch();
    // Must follow initFromFetch(), and both must precede update(), which works from the loaded
    // fields.
    initConnectionFromFetch();
    _internalConnectionStyle = _connectionStyle;
    update();
    if (!_innerText) _innerText = std::string();
    // An end that is present decides the ID; without one the stored ID stays, and joinEndsByID
    // needs it to find the item.
    if (const auto item = _obj1.lock()) _obj1ID = item->ID();
    if (const auto item = _obj2.lock()) _obj2ID = item->ID();
}

void ZNShapeConnectionModel::joinEndsByID(const std::vector<std::shared_ptr<ZNShapeConnectionModel>>& connections,
                                          const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) {
    // One table of the items by ID instead of a search of every item for every connection; a later item of an
    // equal ID takes the place of an earlier one.
    std::unordered_map<std::uint32_t, const std::shared_ptr<ZNShapeModelObject>*> byID;
    // The table holds pointers to the elements of `items`, which saves copying shared pointers but
    // means the vector must not change during the join. Neither vector may hold a null pointer, as
    // each element is dereferenced unchecked.
    byID.reserve(items.size());
    for (const auto& item : items) byID[item->ID()] = &item;
    for (const auto& connection : connections) {
        // Only a weak reference is set; the connection is not added to the item's connection list
        // here.
        if (const auto it = byID.find(connection->obj1ID()); it != byID.end()) connection->setObj1(*it->second);
        if (const auto it = byID.find(connection->obj2ID()); it != byID.end()) connection->setObj2(*it->second);
        // Routed once, after both ends are looked up, so the line is not drawn first with one end
        // missing.
        connection->update();
    }
}

void ZNShapeConnectionModel::reset() {
    {
        // The scope ends before update(), so undo registration is off only while the fields are
        // refilled.
        const base::UndoRegistrationOff off(_currentUndo.get());
        applyCreationDefaults();
        _rotation = 0.0f;
        _selected = false;
        _locked = false;
        _hidden = false;
        _scale = 1.0f;
        _scaleXY = {1.0f, 1.0f};
        const geom::Point s = start();
        const geom::Point e = end();
        // Places the item halfway between its ends: (10, 20) and (30, 60) give (20, 40). An absent
        // end counts as the zero point. Routing overwrites this, so it lasts only when update()
        // returns early.
        _position = {s.x + (e.x - s.x) * 0.5f, s.y + (e.y - s.y) * 0.5f};
        const MainObject& main = mainObj();
        _lineWidth = main.lineWidth();
        _fillColor = main.fillColor();
        _strokeColor = main.strokeColor();
        _fontName = main.fontName();
        _fontSize = main.fontSize();
        // Both are set together so that the backup does not hold the colour from the connection's
        // earlier use.
        _textColor = _backupTextColor = main.textColor();
        _dashStyle = main.dashStyle();
    }
    // Runs after the line width and the other defaults are in place, since the route and frame are
    // computed from them.
    update();
}

// ---- Keys

const ItemAttributeTable& ZNShapeConnectionModel::classAttributes() {
    using A = ItemAttribute;
    using T = store::AttributeType;
    using Item = ZNShapeModelObject;
    using Connection = ZNShapeConnectionModel;
    // The settings are copied, in the dictionary form and applied back, in this order, each through its setter.
    // Nil written to one of them by key reaches its setter as zero.
    constexpr auto setting = A::Copied | A::InDictionary | A::Applied | A::NilIsZero;
    // `set` goes through the setter, with its lock check, undo and routing where it has them,
    // while `load` and `store` touch the field alone, so filling a connection from the store has
    // no side effects. The seven settings take columns 0 to 6 in order; the last four entries have
    // none. `inverted` and `connectionInverted` are two names for one field, and only the first is
    // copied and stored.
    static constexpr ItemAttribute kOwn[] = {
        {.name = ItemKey::obj1ID,
         .uses = setting,
         .column = 0,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setObj1ID(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._obj1ID); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._obj1ID = unsignedValue(v); }},
        {.name = ItemKey::obj2ID,
         .uses = setting,
         .column = 1,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setObj2ID(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._obj2ID); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._obj2ID = unsignedValue(v); }},
        {.name = ItemKey::connectionStyle,
         .uses = setting,
         .column = 2,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setConnectionStyle(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._connectionStyle); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._connectionStyle = unsignedValue(v); }},
        {.name = ItemKey::headArrowStyle,
         .uses = setting,
         .column = 3,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setHeadArrowStyle(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._headArrowStyle); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._headArrowStyle = unsignedValue(v); }},
        {.name = ItemKey::tailArrowStyle,
         .uses = setting,
         .column = 4,
         .type = T::UInt32,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setTailArrowStyle(unsignedValue(v)); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._tailArrowStyle); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._tailArrowStyle = unsignedValue(v); }},
        {.name = ItemKey::filletRadius,
         .uses = setting,
         .column = 5,
         .type = T::Float,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setFilletRadius(v.floatValue()); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._filletRadius); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._filletRadius = v.floatValue(); }},
        {.name = ItemKey::inverted,
         .uses = setting,
         .column = 6,
         .type = T::Bool,
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setConnectionInverted(v.boolValue()); },
         .load = [](const Item& i) { return Value(static_cast<const Connection&>(i)._inverted); },
         .store = [](Item& i, const Value& v) { static_cast<Connection&>(i)._inverted = v.boolValue(); }},
        // The ends' positions are read from the ends at every routing: the dictionary form shows them, and
        // writing them has nothing to set.
        {.name = ItemKey::start,
         .uses = A::InDictionary,
         .get = [](const Item& i) { return pointValue(static_cast<const Connection&>(i).start()); }},
        {.name = ItemKey::end,
         .uses = A::InDictionary,
         .get = [](const Item& i) { return pointValue(static_cast<const Connection&>(i).end()); }},
        {.name = ItemKey::internalConnectionStyle,
         .get = [](const Item& i) { return Value(static_cast<const Connection&>(i)._internalConnectionStyle); }},
        {.name = ItemKey::connectionInverted,
         .uses = A::NilIsZero,
         .get = [](const Item& i) { return Value(static_cast<const Connection&>(i)._inverted); },
         .set = [](Item& i, const Value& v) { static_cast<Connection&>(i).setConnectionInverted(v.boolValue()); }},
    };
    // Built on the first call and shared by all connections. The item's table is passed as the
    // parent, so its keys need not be repeated above.
    static const ItemAttributeTable table(kOwn, &ZNShapeModelObject::classAttributes());
    return table;
}

// The virtual way to the static table: code that holds only a ZNShapeModelObject still reaches the
// connection's keys.
const ItemAttributeTable& ZNShapeConnectionModel::attributeTable() const { return classAttributes(); }

}  // namespace skemo
