#pragma once

// Internal to the foundation library: a writer of binary property lists ("bplist00") that the keyed archiver
// fills straight from its own table, without building a libplist tree first.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

namespace base {

// Collects the objects of one binary property list and writes them out. Each call adds an object and answers
// its reference, which containers made later name among their elements; the list is written by finish(), once
// the number of objects (and so the width of a reference) is known.
//
// Strings, numbers, UIDs and data that are equal are written once and shared, as binary writers do: a keyed
// archive repeats the same keys and references in every object it holds. Containers are never shared.
class BinaryPlistWriter {
public:
    using Ref = std::uint32_t;

    // Text must be UTF-8 without NUL characters (plist::storableText); ASCII is written as it is, anything
    // else as UTF-16 in big-endian order.
    Ref string(std::string_view text);
    // ASCII without NUL characters, which is text that needs no further check.
    static bool isPlainAscii(std::string_view text);

    // A string that every list of a kind holds (the keys of a keyed archive), encoded and hashed once for all.
    struct Preset {
        std::string bytes;
        std::size_t hash = 0;
    };
    // `text` must be plain ASCII.
    static Preset preset(std::string_view text);
    Ref string(const Preset& preset);
    Ref integer(std::int64_t value);
    Ref real(double value);
    Ref boolean(bool value);
    Ref uid(std::uint64_t value);
    Ref data(std::span<const std::uint8_t> bytes);
    Ref array(std::span<const Ref> elements);
    // Each entry is a key, which must name a string, and its value.
    Ref dictionary(std::span<const std::pair<Ref, Ref>> entries);

    std::size_t objectCount() const { return _objects.size(); }

    BinaryPlistWriter();

    // The whole list, with `top` as its top object. The writer is left empty.
    Data finish(Ref top);
    // Forgets every object but keeps the buffers, for the next list.
    void clear();
    // What the buffers hold on to.
    std::size_t bufferBytes() const;

private:
    struct Entry {
        std::uint64_t start;  // in _scalars for a scalar, in _refs for a container
        std::uint64_t count;  // bytes of a scalar; references of a container
        std::uint8_t marker;  // 0 for a scalar, whose bytes hold their own marker
    };

    // The encoded scalars, one after another. Each scalar is written straight into room made for it and then
    // kept or dropped, which costs less than appending to a string or vector byte by byte.
    class Buffer {
    public:
        std::size_t size() const { return _size; }
        std::size_t capacity() const { return _capacity; }
        const std::uint8_t* data() const { return _data.get(); }
        // Where at least `count` more bytes can be written.
        std::uint8_t* room(std::size_t count) {
            if (_size + count > _capacity) grow(_size + count);
            return _data.get() + _size;
        }
        // Keeps what was written up to `end`, which lies in the room last made.
        void commit(const std::uint8_t* end) { _size = static_cast<std::size_t>(end - _data.get()); }
        void truncate(std::size_t size) { _size = size; }

    private:
        void grow(std::size_t needed);
        std::unique_ptr<std::uint8_t[]> _data;
        std::size_t _size = 0;
        std::size_t _capacity = 0;
    };

    Ref shared(std::size_t start);
    Ref shared(std::size_t start, std::size_t hash);
    std::size_t slotOf(std::string_view bytes, std::size_t hash) const;
    std::string_view bytesOf(const Entry& entry) const;
    Ref container(std::uint8_t marker, std::size_t start);
    static std::uint64_t lengthOf(const Entry& entry);

    Buffer _scalars;
    std::vector<Ref> _refs;
    std::vector<Entry> _objects;
    // An open-addressed table of the shared objects, by the hash of their bytes; its size is a power of two
    // and at most half of it is in use.
    std::vector<Ref> _slots;
    std::size_t _sharedCount = 0;
};

}  // namespace base
