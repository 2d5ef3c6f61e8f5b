/*
 * Binds items into one item by keeping shared pointers to them and passing changes on. Position,
 * scale and rotation are turned into a new place and a relative change for each draggable member,
 * while colours, line width, selection, lock and deletion are handed down as values. In the other
 * direction, the frame is gathered from the members, and the position is set to its centre on
 * creation and after a load. Setting members also names this group as their container and, with a
 * store entity, writes the relationship.
 */
#include "model/ZNShapeGroup.h"

#include <algorithm>
#include <cmath>

#include "model/ItemAttributes.h"
#include "model/ItemKeys.h"
#include "recognition/core/ZNGeomShape.h"

namespace skemo {

// Groups hold their members, so a chain of groups nested thousands deep would be destroyed by each destructor
// calling the next, as deep as the chain, and overflow the stack. Members that only this group holds are taken
// apart here in a loop instead.
ZNShapeGroup::~ZNShapeGroup() {
    std::vector<std::shared_ptr<ZNShapeModelObject>> pending = std::move(_items);
    while (!pending.empty()) {
        std::shared_ptr<ZNShapeModelObject> item = std::move(pending.back());
        pending.pop_back();
        // Another owner still holds this item, so dropping the pointer here does not destroy it
        // and its members must stay in place.
        if (item.use_count() != 1) continue;
        if (auto* group = dynamic_cast<ZNShapeGroup*>(item.get())) {
            // Once its members have moved to the pending list, the nested group is destroyed with
            // an empty list, so its own destructor has nothing left to descend into.
            for (auto& member : group->_items) pending.push_back(std::move(member));
            group->_items.clear();
        }
    }
}

namespace {

// A group smaller than this on either side may still grow but no longer shrink, so that it stays touchable.
constexpr float kMinimumScalingSide = 50.0f;

}  // namespace

std::shared_ptr<ZNShapeGroup> ZNShapeGroup::createWithItems(
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) {
    auto group = newItem<ZNShapeGroup>(nullptr);
    if (!group) return nullptr;
    group->adoptItems(items);
    group->_shapeType = ShapeTypeGroup;
    group->calcFrame();
    // Written straight to the field: setPosition would take the step from the initial position to
    // the centre as a move and shift the members by it.
    group->_position = {group->_frame.midX(), group->_frame.midY()};
    group->finishCreation(CreationCommit::None);
    return group;
}

void ZNShapeGroup::initWithObject(const base::KeyValueSource& source) {
    ZNShapeModelObject::initWithObject(source);
    // A group has no stroke of its own, so points taken over from the source are dropped.
    setPoints(std::nullopt);
    _shapeType = ShapeTypeGroup;
    std::vector<std::shared_ptr<ZNShapeModelObject>> copies;
    if (const auto members = source.valueForKey(ItemKey::items); const auto* list = members.asArray()) {
        for (const base::Value& member : *list) {
            const auto item = member.asObject<ZNShapeModelObject>();
            // Each member is copied as well, so the new group does not share items with the
            // source. Values that are not items, and members whose copy fails, are left out.
            if (auto copy = item ? item->copy() : nullptr) copies.push_back(std::move(copy));
        }
    }
    // Members join last. Setters that run during the base initialisation therefore loop over an
    // empty list and cannot move, scale or turn the copies, which already carry their own values.
    adoptItems(std::move(copies));
}

void ZNShapeGroup::adoptItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items) {
    _items = std::move(items);
    // The members need a shared pointer to this group, so the group must already be owned by one
    // when it adopts them.
    const auto me = std::static_pointer_cast<ZNShapeGroup>(self());
    for (const auto& item : _items) item->setContainingGroup(me);
    if (entity()) {
        base::Array members;
        members.reserve(_items.size());
        for (const auto& item : _items) members.emplace_back(std::static_pointer_cast<base::Object>(item));
        setPrimitiveValueForKey(base::Value(std::move(members)), ItemKey::items);
    }
}

void ZNShapeGroup::setItems(std::vector<std::shared_ptr<ZNShapeModelObject>> items) { adoptItems(std::move(items)); }

void ZNShapeGroup::awakeFromFetch() {
    pullStoredAttributes();
    if (entity()) {
        // The list is cleared first so that a second awake does not add the members twice. It is
        // filled here rather than through adoptItems, which would write the relationship just read
        // back to the store.
        _items.clear();
        for (const auto& member : relatedObjects(ItemKey::items)) {
            if (auto item = std::dynamic_pointer_cast<ZNShapeModelObject>(member)) _items.push_back(std::move(item));
        }
        const auto me = std::static_pointer_cast<ZNShapeGroup>(self());
        for (const auto& item : _items) item->setContainingGroup(me);
    }
    initFromFetch();
    memberDidAwake();
}

void ZNShapeGroup::memberDidAwake() {
    calcFrame();
    // With no selectable member the frame stays null and has no centre, so the loaded position is
    // kept. Otherwise the field is set directly, because setPosition would move the members, and
    // the stored text of the old position is dropped.
    if (!_frame.isNull()) {
        _position = {_frame.midX(), _frame.midY()};
        _positionAsString.reset();
    }
}

std::shared_ptr<ZNShapeModelObject> ZNShapeGroup::itemForPoint(geom::Point point) const {
    // Where members overlap, the one that joined first wins.
    for (const auto& item : _items) {
        if (item->hitTestForPoint(point)) return item;
    }
    return nullptr;
}

bool ZNShapeGroup::hitTestForPoint(geom::Point point) const { return itemForPoint(point) != nullptr; }

bool ZNShapeGroup::hitTestForRect(const geom::Rect& rect) const {
    return std::any_of(_items.begin(), _items.end(), [&](const auto& item) { return item->hitTestForRect(rect); });
}

void ZNShapeGroup::calcFrame() {
    announce(ItemKey::frame, [&] {
        geom::Rect real = geom::Rect::null();
        geom::Rect frame = geom::Rect::null();
        float widths = 0.0f;
        for (const auto& item : _items) {
            // Members that cannot be selected count for neither frame. Those that can be selected
            // but not dragged count for the outer frame but not for the real one.
            if (!item->selectable()) continue;
            frame = frame.unionWith(item->frame());
            widths += item->lineWidth();
            if (item->draggable()) real = real.unionWith(item->frame());
        }
        const float w = _items.empty() ? 0.0f : widths / static_cast<float>(_items.size());
        _realFrame = real;
        // A negative inset enlarges the frame. Two selectable members with line widths 2 and 6
        // give w = 4, so the frame grows by 2 on each side; the real frame gets no such margin.
        _frame = frame.insetBy(-w / 2, -w / 2);
    });
}

void ZNShapeGroup::setPosition(geom::Point position) {
    if (_locked || !_draggable) return;
    // Positions are whole numbers, and a request that rounds to the current position does nothing.
    // From (10, 10), a request for (13.6, 10.2) becomes (14, 10) and moves the members by (4, 0).
    const geom::Point rounded(std::round(position.x), std::round(position.y));
    if (rounded == _position) return;
    const geom::Point offset = rounded - _position;
    if (!gestureOn({ItemKey::position, ItemKey::rotation, ItemKey::scale})) {
        const geom::Point old = _position;
        // The inverse goes through setPosition again, so undoing the step takes the draggable
        // members back along with the group.
        registerUndo([old](ZNShapeModelObject& item) { item.setPosition(old); });
    }
    announce(ItemKey::position, [&] {
        _position = rounded;
        for (const auto& item : _items) {
            if (item->draggable()) item->setPosition(item->position() + offset);
        }
        transformShape();
    });
    updateConnections();
}

void ZNShapeGroup::setScale(float scale) {
    if (_locked || !_draggable || scale == _scale || scale <= 0.0f) return;
    // One short side is enough: a group 40 wide and 200 high counts as small and refuses a lower
    // scale, but still accepts a higher one.
    const bool small = _frame.width() < kMinimumScalingSide || _frame.height() < kMinimumScalingSide;
    if (small && scale < _scale) return;
    if (!isManipulating(ItemKey::scale)) {
        const float oldScale = _scale;
        const geom::Point oldPosition = _position;
        registerUndo([oldScale](ZNShapeModelObject& item) { item.setScale(oldScale); });
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    // Members change by the ratio, not by the group's scale itself. Going from 2 to 3 gives 1.5: a
    // member 30 to the right of the centre ends up 45 to the right, and its own scale is
    // multiplied by 1.5. Scales of zero or less were refused above, which keeps the next ratio
    // from dividing by zero.
    const float factor = scale / _scale;
    const geom::Point c = _position;
    announce(ItemKey::scale, [&] {
        for (const auto& item : _items) {
            if (!item->draggable()) continue;
            const geom::Point p = item->position();
            item->setPosition({c.x + factor * (p.x - c.x), c.y + factor * (p.y - c.y)});
            item->setScale(factor * item->scale());
        }
        _scale = scale;
        _scaleXY = {scale, scale};
    });
    transformShape();
    updateConnections();
}

void ZNShapeGroup::setRotation(float rotation) {
    if (_locked || !_draggable || rotation == _rotation) return;
    if (!isManipulating(ItemKey::rotation)) {
        const float oldRotation = _rotation;
        const geom::Point oldPosition = _position;
        registerUndo([oldRotation](ZNShapeModelObject& item) { item.setRotation(oldRotation); });
        registerUndo([oldPosition](ZNShapeModelObject& item) { item.setPosition(oldPosition); });
    }
    const float wrapped = wrapRotation(rotation);
    // The members turn by the difference from the stored angle, in radians. If the group goes from
    // 0.5 to 0.8, a member seen from the centre at angle 1.0 moves to 1.3 at the same distance,
    // and its own rotation grows by 0.3.
    const double turn = static_cast<double>(wrapped) - _rotation;
    const geom::Point c = _position;
    announce(ItemKey::rotation, [&] {
        for (const auto& item : _items) {
            if (!item->draggable()) continue;
            const double vx = static_cast<double>(item->position().x) - c.x;
            const double vy = static_cast<double>(item->position().y) - c.y;
            const double length = std::hypot(vx, vy);
            const double phi = std::atan2(vy, vx) + turn;
            item->setPosition(
                {static_cast<float>(c.x + length * std::cos(phi)), static_cast<float>(c.y + length * std::sin(phi))});
            item->setRotation(static_cast<float>(item->rotation() + turn));
        }
        _rotation = wrapped;
        if (_textRotatesWithShape) _textRotation = wrapped;
    });
    transformShape();
    updateConnections();
}

bool ZNShapeGroup::undoRestoresMembers() const {
    // Every member registered its own inverse next to the group's, so while a step is undone each member gets its
    // own former value back; handing the group's value down as well would overwrite them with one value for all.
    return _currentUndo && _currentUndo->isUndoing();
}

void ZNShapeGroup::setSelected(bool selected) {
    if (selected == _selected) return;
    announce(ItemKey::selected, [&] {
        _selected = selected;
        for (const auto& item : _items) item->setSelected(selected);
    });
    // Runs after the selection has been announced, because calcFrame makes its own announcement
    // for the frame.
    calcFrame();
}

void ZNShapeGroup::setFillColor(const gfx::Color& color) {
    ZNShapeModelObject::setFillColor(color);
    // If a red and a blue member were painted green through the group, undoing gives them back red
    // and blue from their own inverses. Passing on the group's former colour here would make both
    // the same.
    if (undoRestoresMembers()) return;
    for (const auto& item : _items) item->setFillColor(color);
}

void ZNShapeGroup::setStrokeColor(const gfx::Color& color) {
    ZNShapeModelObject::setStrokeColor(color);
    if (undoRestoresMembers()) return;
    for (const auto& item : _items) item->setStrokeColor(color);
}

// Reports the widest member, or 0 for an empty group, and not the group's own _lineWidth, which
// setLineWidth keeps and the store column holds.
float ZNShapeGroup::lineWidth() const {
    float widest = 0.0f;
    for (const auto& item : _items) widest = std::max(widest, item->lineWidth());
    return widest;
}

void ZNShapeGroup::setLineWidth(float width) {
    ZNShapeModelObject::setLineWidth(width);
    if (undoRestoresMembers()) return;
    // Hands down the field as the base setter left it rather than the argument, so the members
    // follow the width the group really took. Lock and deletion are passed on in the same way.
    for (const auto& item : _items) item->setLineWidth(_lineWidth);
}

void ZNShapeGroup::setLocked(bool locked) {
    ZNShapeModelObject::setLocked(locked);
    for (const auto& item : _items) item->setLocked(_locked);
}

void ZNShapeGroup::setDeleted(bool deleted) {
    ZNShapeModelObject::setDeleted(deleted);
    for (const auto& item : _items) item->setDeleted(_deleted);
}

void ZNShapeGroup::updateConnections() {
    for (const auto& item : _items) item->updateConnections();
}

const ItemAttributeTable& ZNShapeGroup::classAttributes() {
    // The members read by key, as a copy of a group reads them; the store keeps them as a relationship.
    static constexpr ItemAttribute kOwn[] = {
        {.name = ItemKey::items,
         .get =
             [](const ZNShapeModelObject& i) {
                 // The array holds the members themselves, not copies; initWithObject makes the
                 // copies when it reads this key.
                 const auto& items = static_cast<const ZNShapeGroup&>(i)._items;
                 base::Array members;
                 members.reserve(items.size());
                 for (const auto& item : items) members.emplace_back(item);
                 return base::Value(std::move(members));
             }},
    };
    static const ItemAttributeTable table(kOwn, &ZNShapeModelObject::classAttributes());
    return table;
}

const ItemAttributeTable& ZNShapeGroup::attributeTable() const { return classAttributes(); }

}  // namespace skemo
