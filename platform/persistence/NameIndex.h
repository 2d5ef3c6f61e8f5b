#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Property names to their positions. Every read and write of a value by key looks its name up here, so the
// names sit in an open-addressed table of their hashes: a lookup is one short hash and, nearly always, one
// comparison.
class NameIndex {
public:
    // Names are unique; a name added again is ignored.
    void add(const std::string& name, std::size_t index);
    std::optional<std::size_t> find(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::size_t index;
        std::uint64_t hash;
    };

    static std::uint64_t hashOf(std::string_view name);
    std::size_t slotOf(std::string_view name, std::uint64_t hash) const;

    std::vector<Entry> _entries;
    std::vector<std::uint32_t> _slots;  // an entry's position plus one; 0 for an empty slot
};

}  // namespace store
