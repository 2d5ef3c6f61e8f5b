#include "platform/persistence/NameIndex.h"

#include <algorithm>
#include <cstring>

namespace store {

std::uint64_t NameIndex::hashOf(std::string_view name) {
    // Names are short and few, so the hash reads the first and the last eight bytes (or four, or single bytes
    // of shorter names) with the length; names that differ only in between meet in the table and are told
    // apart by the comparison.
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t first = 0, last = 0;
    if (n >= 8) {
        std::memcpy(&first, p, 8);
        std::memcpy(&last, p + n - 8, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        first = a, last = b;
    } else {
        for (std::size_t i = 0; i < n; ++i) first = (first << 8) | static_cast<unsigned char>(p[i]);
    }
    std::uint64_t h = (first * 0x9E3779B97F4A7C15ULL) ^ (last * 0xC2B2AE3D27D4EB4FULL) ^ n;
    return h ^ (h >> 29);
}

std::size_t NameIndex::slotOf(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash ^ (hash >> 32)) & mask;; i = (i + 1) & mask) {
        const std::uint32_t at = _slots[i];
        if (at == 0) return i;
        const Entry& entry = _entries[at - 1];
        if (entry.hash == hash && entry.name == name) return i;
    }
}

void NameIndex::add(const std::string& name, std::size_t index) {
    if (find(name)) return;
    _entries.push_back({name, index, hashOf(name)});
    // At most half full, so that probes stay short and always end at an empty slot.
    if (_entries.size() * 2 > _slots.size()) {
        _slots.assign(std::max<std::size_t>(8, _slots.size() * 2), 0);
        for (std::size_t e = 0; e < _entries.size(); ++e)
            _slots[slotOf(_entries[e].name, _entries[e].hash)] = static_cast<std::uint32_t>(e + 1);
    } else {
        _slots[slotOf(name, _entries.back().hash)] = static_cast<std::uint32_t>(_entries.size());
    }
}

std::optional<std::size_t> NameIndex::find(std::string_view name) const {
    if (_slots.empty()) return std::nullopt;
    const std::uint32_t at = _slots[slotOf(name, hashOf(name))];
    if (at == 0) return std::nullopt;
    return _entries[at - 1].index;
}

}  // namespace store
