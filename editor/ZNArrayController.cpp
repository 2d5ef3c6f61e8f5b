/*
 * Keeps two structures in step: the ordered list _items and the table _watches, which holds the
 * observations made on each listed item. Every insertion and removal follows one sequence: work
 * out the indexes, call willChange, alter both structures, then call didChange with the same
 * indexes. Sorting is the exception, as it reorders _items without an announcement. Changes inside
 * an item take another path: they arrive at observeValueForKey through the watches and go straight
 * on to the delegate.
 */
#include "editor/ZNArrayController.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "model/ItemAttributes.h"
#include "model/ZNShapeModelObject.h"

namespace skemo {

namespace {

// The announcements and valueForKey share this name, so observers can read the list under the key
// they are told about.
constexpr const char* kItemsKey = "items";

}  // namespace

std::span<const ItemAttribute* const> ZNArrayController::watchedKeys() {
    return ZNShapeModelObject::classAttributes().shown();
}

// Must run once per listed item: a second call would append another set of connections, and each
// change would then arrive twice. The callers check that the item is new first.
void ZNArrayController::watch(ZNShapeModelObject& item) {
    std::vector<base::Connection>& connections = _watches[&item];
    connections.reserve(watchedKeys().size());
    for (const ItemAttribute* key : watchedKeys())
        connections.push_back(item.addObserver(this, std::string(key->name)));
}

// Called while _items still holds the item, because the table is keyed by a plain pointer that
// does not keep the item alive.
void ZNArrayController::unwatch(ZNShapeModelObject& item) { _watches.erase(&item); }

// A linear search by address; -1 stands for not listed, which is also the answer for null since no
// null gets into the list.
std::ptrdiff_t ZNArrayController::indexOf(const ZNShapeModelObject* item) const {
    auto it = std::find_if(_items.begin(), _items.end(), [&](const auto& listed) { return listed.get() == item; });
    return it == _items.end() ? -1 : it - _items.begin();
}

void ZNArrayController::addItem(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item || indexOf(item.get()) >= 0) return;
    const std::vector<std::size_t> index{_items.size()};
    willChange(base::ChangeKind::Insertion, index, kItemsKey);
    watch(*item);
    _items.push_back(item);
    didChange(base::ChangeKind::Insertion, index, kItemsKey);
}

// With A and B listed, passing C, null, A, C, D leaves C and D as fresh and announces the indexes
// 2 and 3.
void ZNArrayController::addItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) {
    std::vector<std::shared_ptr<ZNShapeModelObject>> fresh;
    std::unordered_set<const ZNShapeModelObject*> taken;
    for (const auto& item : items) {
        // Every listed item is watched, so the watch table tells at once whether an item is listed.
        if (item && _watches.find(item.get()) == _watches.end() && taken.insert(item.get()).second) {
            fresh.push_back(item);
        }
    }
    if (fresh.empty()) return;
    std::vector<std::size_t> indexes(fresh.size());
    std::iota(indexes.begin(), indexes.end(), _items.size());
    willChange(base::ChangeKind::Insertion, indexes, kItemsKey);
    _items.reserve(_items.size() + fresh.size());
    // Watching comes before the move, which leaves the pointer in fresh empty.
    for (auto& item : fresh) {
        watch(*item);
        _items.push_back(std::move(item));
    }
    didChange(base::ChangeKind::Insertion, indexes, kItemsKey);
}

void ZNArrayController::removeItem(const std::shared_ptr<ZNShapeModelObject>& item) { removeObjectIdenticalTo(item); }

void ZNArrayController::removeObjectIdenticalTo(const std::shared_ptr<ZNShapeModelObject>& item) {
    if (!item) return;
    const std::ptrdiff_t at = indexOf(item.get());
    if (at < 0) return;
    const std::vector<std::size_t> index{static_cast<std::size_t>(at)};
    willChange(base::ChangeKind::Removal, index, kItemsKey);
    unwatch(*item);
    _items.erase(_items.begin() + at);
    didChange(base::ChangeKind::Removal, index, kItemsKey);
}

void ZNArrayController::removeItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items) {
    if (items.empty()) return;
    std::vector<std::size_t> indexes;
    for (const auto& item : items) {
        const std::ptrdiff_t at = item ? indexOf(item.get()) : -1;
        if (at >= 0) indexes.push_back(static_cast<std::size_t>(at));
    }
    // An item passed twice gives its index twice, and erasing at it twice would also hit a
    // neighbour. With A, B, C, D listed, passing D, B, D collects 3, 1, 3, which becomes 1, 3 and
    // leaves A and C.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    willChange(base::ChangeKind::Removal, indexes, kItemsKey);
    // Removing from the back keeps the earlier indexes valid.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        unwatch(*_items[*it]);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    didChange(base::ChangeKind::Removal, indexes, kItemsKey);
}

void ZNArrayController::removeAllObjects() {
    if (_items.empty()) return;
    std::vector<std::size_t> indexes(_items.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) indexes[i] = i;
    willChange(base::ChangeKind::Removal, indexes, kItemsKey);
    _watches.clear();
    _items.clear();
    didChange(base::ChangeKind::Removal, indexes, kItemsKey);
}

// Each item's value is read once, before sorting, and not again in every comparison. Descending
// order swaps the operands instead of reversing the result, so ties keep their order: A=2, B=1,
// C=2 becomes A, C, B.
void ZNArrayController::sortArrayByKey(std::string_view key, bool ascending) {
    if (key.empty()) return;
    std::vector<std::pair<double, std::shared_ptr<ZNShapeModelObject>>> keyed;
    keyed.reserve(_items.size());
    for (const auto& item : _items) keyed.emplace_back(item->valueForKey(key).doubleValue(), item);
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) _items[i] = std::move(keyed[i].second);
}

std::string ZNArrayController::description() const {
    std::string text = "(";
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (i > 0) text += ", ";
        text += _items[i]->className() + " " + std::to_string(_items[i]->ID());
    }
    return text + ")";
}

base::Value ZNArrayController::valueForKey(std::string_view key) const {
    if (key != kItemsKey) return {};
    base::Array array;
    array.reserve(_items.size());
    for (const auto& item : _items) array.emplace_back(item);
    return array;
}

// The object passed on is still the item that changed. Without a delegate the change is dropped; a
// delegate that goes away first has to be cleared with setDelegate.
void ZNArrayController::observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                                           void*) {
    if (_delegate != nullptr) _delegate->observeValueForKey(key, object, change, this);
}

}  // namespace skemo
