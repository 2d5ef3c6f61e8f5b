#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/persistence/EntityDescription.h"
#include "platform/persistence/NameIndex.h"

namespace store {
class EntityDescription;
}

namespace skemo {

class ZNShapeModelObject;

// What a change of an item key shows on the stage, so that whoever draws items knows which keys to watch and
// what to redraw when one of them changes.
enum class ItemKeyShows : std::uint8_t {
    Nothing,
    // The key is an area of the item; its old and new values are the area that changed.
    ChangedArea,
    // The item looks different within its frame.
    WholeItem,
    // The label looks different within its label frame, if the item has a label.
    Label,
};

// One key of an item class: what takes part in it, how it is read and written by key, and how the store keeps
// it. Each class's keys are one table (ItemAttributeTable); the copy, the dictionary form, the store's attribute
// list and the key-value reads and writes are all made from it.
struct ItemAttribute {
    enum Use : std::uint8_t {
        // Read from the source, through the setter, when an item is copied.
        Copied = 1 << 0,
        // Written into the dictionary form.
        InDictionary = 1 << 1,
        // Applied back, through the setter, from the dictionary form.
        Applied = 1 << 2,
        // An object or a text: nil written to it, by key or by a copy, clears it.
        NilClears = 1 << 3,
        // Nil written by key reaches the setter, which takes it for zero; a copy or an apply skips nil.
        NilIsZero = 1 << 4,
    };
    using Getter = base::Value (*)(const ZNShapeModelObject&);
    using Setter = void (*)(ZNShapeModelObject&, const base::Value&);

    std::string_view name;
    std::uint8_t uses = 0;
    ItemKeyShows shows = ItemKeyShows::Nothing;
    // The attribute's place among the stored attributes the class adds, which the store's columns follow;
    // -1 for a key that is not stored.
    std::int8_t column = -1;
    store::AttributeType type = store::AttributeType::String;
    // For an archived attribute: the classes its stored archive may hold.
    std::span<const std::string_view> archivedClasses{};
    // The key-value read; null when the key reads as its stored value.
    Getter get = nullptr;
    // The key-value write, through the item's setter and its rules; null when writes are ignored.
    Setter set = nullptr;
    // The stored value as the store keeps it, and the field taken back from it with no rule and no notice.
    Getter load = nullptr;
    Setter store = nullptr;

    constexpr bool stored() const { return column >= 0; }
    constexpr bool has(Use use) const { return (uses & use) != 0; }
};

// The keys of one item class: those of the class it extends, then its own. The lists are made once, when the
// table is.
class ItemAttributeTable {
public:
    // `own` is in the order in which copies and applies take the keys.
    explicit ItemAttributeTable(std::span<const ItemAttribute> own, const ItemAttributeTable* parent = nullptr);

    // The record of a key or stored attribute of this class or the classes it extends; null for any other name.
    const ItemAttribute* find(std::string_view name) const;

    // Every stored attribute, the extended class's first, each class's in column order.
    std::span<const ItemAttribute* const> stored() const { return _stored; }
    const std::vector<std::string_view>& storedNames() const { return _storedNames; }
    // The keys of the dictionary form.
    std::span<const ItemAttribute* const> dictionary() const { return _dictionary; }
    // Every key whose change shows on the stage.
    std::span<const ItemAttribute* const> shown() const { return _shown; }
    // This class's own keys that a copy reads and that an apply takes back, in their order.
    std::span<const ItemAttribute* const> ownCopied() const { return _ownCopied; }
    std::span<const ItemAttribute* const> ownApplied() const { return _ownApplied; }
    // Only this class's own records, in table order.
    std::span<const ItemAttribute> own() const { return _own; }
    const ItemAttributeTable* parent() const { return _parent; }

    // Adds this class's own stored attributes, in column order, to the entity of the class.
    void addOwnAttributes(store::EntityDescription& entity) const;

private:
    std::span<const ItemAttribute> _own;
    const ItemAttributeTable* _parent;
    std::vector<const ItemAttribute*> _all;
    store::NameIndex _index;
    std::vector<const ItemAttribute*> _stored;
    std::vector<std::string_view> _storedNames;
    std::vector<const ItemAttribute*> _dictionary;
    std::vector<const ItemAttribute*> _shown;
    std::vector<const ItemAttribute*> _ownCopied;
    std::vector<const ItemAttribute*> _ownApplied;
    std::size_t _ownStoredFrom = 0;
};

}  // namespace skemo
