#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace base {

// Reads a binary property list ("bplist00") into a flat table: one entry per object of the list, in the list's
// own order, with every reference already resolved to an index into the table. Each object is decoded once, when
// the list is opened, however often it is referenced, so that a small list whose objects name each other many
// times over costs no more to open than its size.
//
// Everything is checked on opening, and the first problem refuses the whole list: the trailer and the offset
// table must fit the data, every object must lie between the 8-byte header and the offset table, references must
// name objects of the table, objects may not overlap beyond what their sizes allow, strings must not hold a NUL
// and UTF-16 strings must be well formed, dictionary keys must be strings, and no container reachable from the
// top may hold itself or be nested deeper than `maximumDepth`. After that every accessor is a plain look-up.
//
// The reader keeps a view of the bytes: they must outlive it.
class BinaryPlistReader {
public:
    using Ref = std::uint32_t;
    enum class Kind : std::uint8_t { Bool, Integer, Real, Date, Data, String, Uid, Array, Dictionary };

    // Containers nested deeper than this are refused, as the other property-list readers do.
    static constexpr int maximumDepth = 512;

    // Whether the bytes claim to be a binary property list; only such bytes are worth opening.
    static bool isBinary(std::span<const std::uint8_t> bytes);

    // The table of the list, or nothing with the reason in `failure`.
    static std::optional<BinaryPlistReader> open(std::span<const std::uint8_t> bytes, std::string& failure);

    Ref top() const { return _top; }
    std::size_t objectCount() const { return _objects.size(); }
    Kind kind(Ref ref) const { return _objects[ref].kind; }

    bool boolean(Ref ref) const { return _objects[ref].bits != 0; }
    std::int64_t integer(Ref ref) const { return static_cast<std::int64_t>(_objects[ref].bits); }
    // A real's value, or a date's seconds since the reference date.
    double real(Ref ref) const;
    std::uint64_t uid(Ref ref) const { return _objects[ref].bits; }
    // The bool, integer or real of a number object, keeping its type; nothing for any other object.
    std::optional<Value> number(Ref ref) const;
    // A string's text in UTF-8, as stored for ASCII strings and converted once for UTF-16 ones.
    std::string_view string(Ref ref) const;
    std::span<const std::uint8_t> data(Ref ref) const;
    // The elements of an array, or the keys and the values of a dictionary, in the list's order.
    std::span<const Ref> elements(Ref ref) const;
    std::span<const Ref> keys(Ref ref) const;
    std::span<const Ref> values(Ref ref) const;
    // The value of `key` in a dictionary; the first one when a hostile list repeats the key.
    std::optional<Ref> find(Ref dictionary, std::string_view key) const;

    // The whole list from its top object as a value. References that share an object are expanded into copies,
    // so what the copies may add up to is bounded: `budget` counts one for each value made and one for each byte
    // of its strings and data. Nothing, with the reason, past the budget or for an archive reference.
    std::optional<Value> value(std::size_t budget, std::string& failure) const;
    // The budget for lists from outside: generous for the sharing that writers do, small against a bomb.
    static std::size_t budgetFor(std::size_t size) { return size * 64 + (std::size_t{1} << 16); }

private:
    struct Object {
        // The bits of an integer, a UID, a bool or a real; or where the contents start: in the bytes for data
        // and ASCII strings, in `_text` for converted strings, in `_refs` for containers.
        std::uint64_t bits = 0;
        // Bytes of data and strings, elements of an array, entries of a dictionary.
        std::uint32_t count = 0;
        Kind kind = Kind::Bool;
        bool converted = false;
    };

    BinaryPlistReader() = default;
    bool decodeObjects(std::string& failure);
    bool checkNesting(std::string& failure) const;
    std::optional<Value> valueOf(Ref ref, std::size_t& budget, std::string& failure) const;

    std::span<const std::uint8_t> _bytes;
    std::vector<Object> _objects;
    std::vector<Ref> _refs;
    std::string _text;
    Ref _top = 0;
    std::size_t _offsetSize = 0;
    std::size_t _refSize = 0;
    std::uint64_t _tableOffset = 0;
};

}  // namespace base
