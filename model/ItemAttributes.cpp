/*
 * Builds the key lists of an item class by taking over its parent's lists and appending its own
 * records, then answers lookups by name and fills the store's entity description. Sorting and
 * checking happen once, during construction. The lists hold pointers into the record arrays, so
 * those arrays must outlive the table, and a parent must be complete before its child is built.
 */
#include "model/ItemAttributes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/persistence/EntityDescription.h"

namespace skemo {

ItemAttributeTable::ItemAttributeTable(std::span<const ItemAttribute> own, const ItemAttributeTable* parent)
    : _own(own), _parent(parent) {
    if (parent) {
        _all = parent->_all;
        _stored = parent->_stored;
        _dictionary = parent->_dictionary;
        _shown = parent->_shown;
    }
    // Taken before the class's own records are appended, because addOwnAttributes starts here to
    // leave out the inherited ones.
    _ownStoredFrom = _stored.size();
    std::vector<const ItemAttribute*> ownStored;
    for (const ItemAttribute& record : own) {
        _all.push_back(&record);
        if (record.stored()) ownStored.push_back(&record);
        if (record.has(ItemAttribute::InDictionary)) _dictionary.push_back(&record);
        if (record.shows != ItemKeyShows::Nothing) _shown.push_back(&record);
        // Unlike the lists above, these two start empty, so covering inherited keys means walking
        // parent() too.
        if (record.has(ItemAttribute::Copied)) _ownCopied.push_back(&record);
        if (record.has(ItemAttribute::Applied)) _ownApplied.push_back(&record);
    }
    std::sort(ownStored.begin(), ownStored.end(), [](auto* x, auto* y) { return x->column < y->column; });
    // After the sort, place i must hold column i: columns 0, 1, 3 fail at i = 2, and a repeated 0
    // fails at i = 1.
    for (std::size_t i = 0; i < ownStored.size(); ++i) {
        const ItemAttribute& record = *ownStored[i];
        // A table whose columns are not 0, 1, 2, ... or whose stored records lack their accessors is a
        // programming error that would silently change the store's layout; it stops the program at once.
        if (record.column != static_cast<std::int8_t>(i) || !record.load || !record.store) {
            std::fprintf(stderr, "item attribute table: stored attribute %.*s is out of place\n",
                         static_cast<int>(record.name.size()), record.name.data());
            std::abort();
        }
    }
    _stored.insert(_stored.end(), ownStored.begin(), ownStored.end());
    for (const ItemAttribute* record : _stored) _storedNames.push_back(record->name);
    for (std::size_t i = 0; i < _all.size(); ++i) _index.add(std::string(_all[i]->name), i);
}

const ItemAttribute* ItemAttributeTable::find(std::string_view name) const {
    const auto at = _index.find(name);
    return at ? _all[*at] : nullptr;
}

void ItemAttributeTable::addOwnAttributes(store::EntityDescription& entity) const {
    for (std::size_t i = _ownStoredFrom; i < _stored.size(); ++i) {
        const ItemAttribute& record = *_stored[i];
        entity.addAttribute(std::string(record.name), record.type,
                            std::vector<std::string>(record.archivedClasses.begin(), record.archivedClasses.end()));
    }
}

}  // namespace skemo
