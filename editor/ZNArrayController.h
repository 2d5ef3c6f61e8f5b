#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/foundation/Observable.h"

namespace skemo {

struct ItemAttribute;
class ZNShapeModelObject;

// The editor's list of the items shown on the stage, in drawing order (first drawn first). The editor keeps it
// sorted by z position. The list watches the keys of every item that show on the stage it holds and passes each change
// on to its delegate with itself as the context, so that a change of anything drawn reaches the renderer without the
// item knowing about it. Insertions and removals are announced to observers of the key "items" as indexed changes, the
// inserted items as new values and the removed ones as old values.
//
// An item is watched exactly while it is in the list. Items are compared by identity: two items are equal only
// when they are the same object.
class ZNArrayController : public base::Observable, public base::KeyValueObserver {
public:
    // The item keys watched: those whose change shows on the stage (model/ItemAttributes.h). Selecting an item is
    // not among them: selection changes the item's frame, and that change is what reaches the renderer.
    static std::span<const ItemAttribute* const> watchedKeys();

    ZNArrayController() = default;

    // Appends an item that is not yet listed; nothing for null or a listed item.
    void addItem(const std::shared_ptr<ZNShapeModelObject>& item);
    // Appends the items that are not yet listed, in their order, with one announcement (a load hands thousands
    // over at once); nulls, listed items and repeats are left out, and nothing is announced when none is new.
    void addItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items);
    // Removes a listed item; nothing for null or an item that is not listed.
    void removeItem(const std::shared_ptr<ZNShapeModelObject>& item);
    void removeObjectIdenticalTo(const std::shared_ptr<ZNShapeModelObject>& item);
    // Removes the listed ones among the items with one announcement. The announcement is made even when none of
    // them is listed (with no indexes); an empty array announces nothing.
    void removeItems(const std::vector<std::shared_ptr<ZNShapeModelObject>>& items);
    void removeAllObjects();
    // Reorders the list by the numeric value of one item key; nothing is announced. Items with equal values keep
    // their order. An empty key changes nothing.
    void sortArrayByKey(std::string_view key, bool ascending);

    std::size_t count() const { return _items.size(); }
    const std::shared_ptr<ZNShapeModelObject>& objectAtIndex(std::size_t index) const { return _items.at(index); }
    const std::vector<std::shared_ptr<ZNShapeModelObject>>& items() const { return _items; }

    // Receives the item changes; not owned.
    base::KeyValueObserver* delegate() const { return _delegate; }
    void setDelegate(base::KeyValueObserver* delegate) { _delegate = delegate; }

    std::string description() const;

    // "items" reads as the array of the listed items.
    base::Value valueForKey(std::string_view key) const override;
    void observeValueForKey(const std::string& key, base::Observable& object, const base::Change& change,
                            void* context) override;
    std::string className() const override { return "ZNArrayController"; }

private:
    void watch(ZNShapeModelObject& item);
    void unwatch(ZNShapeModelObject& item);
    std::ptrdiff_t indexOf(const ZNShapeModelObject* item) const;

    std::vector<std::shared_ptr<ZNShapeModelObject>> _items;
    // The observations of each listed item; dropping an entry ends them.
    std::unordered_map<const ZNShapeModelObject*, std::vector<base::Connection>> _watches;
    base::KeyValueObserver* _delegate = nullptr;
};

}  // namespace skemo
