#include "platform/foundation/BinaryPlistWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace base {

namespace {

constexpr std::uint8_t kFalse = 0x08;
constexpr std::uint8_t kTrue = 0x09;
constexpr std::uint8_t kInteger = 0x10;
constexpr std::uint8_t kReal = 0x20;
constexpr std::uint8_t kData = 0x40;
constexpr std::uint8_t kAsciiString = 0x50;
constexpr std::uint8_t kUnicodeString = 0x60;
constexpr std::uint8_t kUid = 0x80;
constexpr std::uint8_t kArray = 0xA0;
constexpr std::uint8_t kDictionary = 0xD0;
// A marker's low four bits hold a length below 15; longer ones follow the marker as an integer object.
constexpr std::uint8_t kLongLength = 0x0F;

constexpr BinaryPlistWriter::Ref kNoSlot = ~BinaryPlistWriter::Ref{0};
constexpr std::size_t kInitialSlots = 64;

// How many bytes an unsigned value needs, among the widths that every reader of the format takes.
std::size_t widthFor(std::uint64_t value) {
    if (value <= 0xFF) return 1;
    if (value <= 0xFFFF) return 2;
    if (value <= 0xFFFFFFFF) return 4;
    return 8;
}

std::uint8_t* putBigEndian(std::uint8_t* p, std::uint64_t value, std::size_t width) {
    switch (width) {
        case 1:
            *p = static_cast<std::uint8_t>(value);
            return p + 1;
        case 2:
            p[0] = static_cast<std::uint8_t>(value >> 8);
            p[1] = static_cast<std::uint8_t>(value);
            return p + 2;
        default:
            for (std::size_t i = width; i-- > 0;) *p++ = static_cast<std::uint8_t>(value >> (8 * i));
            return p;
    }
}

// An integer object of 1, 2 or 4 bytes for what fits them unsigned; 8 bytes, signed, for everything else.
std::uint8_t* putInteger(std::uint8_t* p, std::int64_t value) {
    const std::size_t width = value < 0 ? 8 : widthFor(static_cast<std::uint64_t>(value));
    *p++ = static_cast<std::uint8_t>(kInteger | std::countr_zero(width));
    return putBigEndian(p, static_cast<std::uint64_t>(value), width);
}

// The most that a marker with its length takes.
constexpr std::size_t kLongestMarker = 10;

// The bytes that a container's marker and length take.
std::size_t markerSize(std::uint64_t length) { return length < kLongLength ? 1 : 2 + widthFor(length); }

std::uint8_t* putMarker(std::uint8_t* p, std::uint8_t marker, std::uint64_t length) {
    if (length < kLongLength) {
        *p++ = static_cast<std::uint8_t>(marker | length);
        return p;
    }
    *p++ = marker | kLongLength;
    return putInteger(p, static_cast<std::int64_t>(length));
}

// Writes the UTF-16 code units of valid UTF-8 text in big-endian order, two bytes for each unit, and answers
// where they end.
std::uint8_t* putUtf16(std::uint8_t* p, std::string_view text) {
    const auto* c = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = c + text.size();
    while (c < end) {
        char32_t point = *c;
        std::size_t length = 1;
        if (point >= 0xF0) {
            point &= 0x07, length = 4;
        } else if (point >= 0xE0) {
            point &= 0x0F, length = 3;
        } else if (point >= 0xC0) {
            point &= 0x1F, length = 2;
        }
        for (std::size_t i = 1; i < length && c + i < end; ++i) point = (point << 6) | (c[i] & 0x3F);
        c += length;
        if (point >= 0x10000) {
            point -= 0x10000;
            p = putBigEndian(p, 0xD800 + (point >> 10), 2);
            p = putBigEndian(p, 0xDC00 + (point & 0x3FF), 2);
        } else {
            p = putBigEndian(p, point, 2);
        }
    }
    return p;
}

std::uint64_t load64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint32_t load32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The objects shared are short (keys, numbers, references), so their hash reads them in a few overlapping
// words and mixes those by multiplication; it only has to spread them over the table, not resist anyone.
std::size_t hashOf(std::string_view bytes) {
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
    const char* p = bytes.data();
    const std::size_t n = bytes.size();
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
        for (std::size_t at = 0; at + 16 <= n; at += 8) a = (a ^ load64(p + at)) * k;
        a ^= load64(p + (n >= 16 ? n - 16 : 0));
        b = load64(p + n - 8);
    } else if (n >= 4) {
        a = load32(p);
        b = load32(p + n - 4);
    } else if (n > 0) {
        a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
            static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    std::uint64_t h = (a ^ n * k) * k;
    h = (h ^ (h >> 29) ^ b) * k;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace

void BinaryPlistWriter::Buffer::grow(std::size_t needed) {
    const std::size_t capacity = std::max(needed, std::max<std::size_t>(_capacity * 2, 256));
    auto larger = std::make_unique<std::uint8_t[]>(capacity);
    if (_size) std::memcpy(larger.get(), _data.get(), _size);
    _data = std::move(larger);
    _capacity = capacity;
}

// Room for a small archive, so that one is written without growing its buffers step by step.
BinaryPlistWriter::BinaryPlistWriter() : _slots(kInitialSlots, kNoSlot) {
    _scalars.room(512);
    _refs.reserve(64);
    _objects.reserve(48);
}

std::string_view BinaryPlistWriter::bytesOf(const Entry& entry) const {
    return {reinterpret_cast<const char*>(_scalars.data() + entry.start), static_cast<std::size_t>(entry.count)};
}

// The slot that holds the object with these bytes, or the empty slot where it belongs.
std::size_t BinaryPlistWriter::slotOf(std::string_view bytes, std::size_t hash) const {
    const std::size_t mask = _slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (_slots[i] == kNoSlot || bytesOf(_objects[_slots[i]]) == bytes) return i;
    }
}

// The scalar whose bytes were just appended from `start` on: the one written before with the same bytes, or
// a new object.
BinaryPlistWriter::Ref BinaryPlistWriter::shared(std::size_t start) {
    return shared(start, hashOf(bytesOf({start, _scalars.size() - start, 0})));
}

BinaryPlistWriter::Ref BinaryPlistWriter::shared(std::size_t start, std::size_t hash) {
    const Entry entry{start, _scalars.size() - start, 0};
    const std::size_t slot = slotOf(bytesOf(entry), hash);
    if (_slots[slot] != kNoSlot) {
        _scalars.truncate(start);
        return _slots[slot];
    }
    const auto ref = static_cast<Ref>(_objects.size());
    _objects.push_back(entry);
    _slots[slot] = ref;
    if (++_sharedCount * 2 > _slots.size()) {
        std::vector<Ref> old(_slots.size() * 2, kNoSlot);
        old.swap(_slots);
        for (const Ref r : old) {
            if (r == kNoSlot) continue;
            const std::string_view bytes = bytesOf(_objects[r]);
            _slots[slotOf(bytes, hashOf(bytes))] = r;
        }
    }
    return ref;
}

bool BinaryPlistWriter::isPlainAscii(std::string_view text) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    const char* p = text.data();
    std::size_t at = 0;
    // Eight bytes at a time: a byte with its high bit set, or a zero byte, shows in the high bits.
    for (; at + 8 <= text.size(); at += 8) {
        const std::uint64_t v = load64(p + at);
        if ((v | ((v - ones) & ~v)) & highs) return false;
    }
    for (; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(p[at]);
        if (c == 0 || c >= 0x80) return false;
    }
    return true;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(std::string_view text) {
    const std::size_t start = _scalars.size();
    bool ascii = isPlainAscii(text);
    if (!ascii) {
        unsigned char high = 0;
        for (const char c : text) high |= static_cast<unsigned char>(c);
        ascii = high < 0x80;
    }
    if (ascii) {
        std::uint8_t* p = putMarker(_scalars.room(kLongestMarker + text.size()), kAsciiString, text.size());
        if (!text.empty()) std::memcpy(p, text.data(), text.size());
        _scalars.commit(p + text.size());
        return shared(start);
    }
    // Each UTF-8 sequence becomes at most two bytes for each of its bytes. The length counts code units, which
    // are known only once the text is converted, so the units are written behind room for the longest marker
    // and moved up against the real one.
    std::uint8_t* room = _scalars.room(kLongestMarker + 2 * text.size());
    std::uint8_t* unitsEnd = putUtf16(room + kLongestMarker, text);
    const std::size_t unitBytes = static_cast<std::size_t>(unitsEnd - (room + kLongestMarker));
    std::uint8_t* p = putMarker(room, kUnicodeString, unitBytes / 2);
    std::memmove(p, room + kLongestMarker, unitBytes);
    _scalars.commit(p + unitBytes);
    return shared(start);
}

BinaryPlistWriter::Preset BinaryPlistWriter::preset(std::string_view text) {
    Preset preset;
    preset.bytes.resize(kLongestMarker + text.size());
    auto* first = reinterpret_cast<std::uint8_t*>(preset.bytes.data());
    std::uint8_t* p = putMarker(first, kAsciiString, text.size());
    std::memcpy(p, text.data(), text.size());
    preset.bytes.resize(static_cast<std::size_t>(p - first) + text.size());
    preset.hash = hashOf(preset.bytes);
    return preset;
}

BinaryPlistWriter::Ref BinaryPlistWriter::string(const Preset& preset) {
    const std::size_t start = _scalars.size();
    std::uint8_t* p = _scalars.room(preset.bytes.size());
    std::memcpy(p, preset.bytes.data(), preset.bytes.size());
    _scalars.commit(p + preset.bytes.size());
    return shared(start, preset.hash);
}

BinaryPlistWriter::Ref BinaryPlistWriter::integer(std::int64_t value) {
    const std::size_t start = _scalars.size();
    _scalars.commit(putInteger(_scalars.room(9), value));
    return shared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::real(double value) {
    const std::size_t start = _scalars.size();
    std::uint8_t* p = _scalars.room(9);
    *p++ = kReal | 3;
    _scalars.commit(putBigEndian(p, std::bit_cast<std::uint64_t>(value), 8));
    return shared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::boolean(bool value) {
    const std::size_t start = _scalars.size();
    std::uint8_t* p = _scalars.room(1);
    *p++ = value ? kTrue : kFalse;
    _scalars.commit(p);
    return shared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::uid(std::uint64_t value) {
    const std::size_t start = _scalars.size();
    const std::size_t width = widthFor(value);
    std::uint8_t* p = _scalars.room(9);
    *p++ = static_cast<std::uint8_t>(kUid | (width - 1));
    _scalars.commit(putBigEndian(p, value, width));
    return shared(start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::data(std::span<const std::uint8_t> bytes) {
    const std::size_t start = _scalars.size();
    std::uint8_t* p = putMarker(_scalars.room(kLongestMarker + bytes.size()), kData, bytes.size());
    if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
    _scalars.commit(p + bytes.size());
    return shared(start);
}

std::uint64_t BinaryPlistWriter::lengthOf(const Entry& entry) {
    return entry.marker == kDictionary ? entry.count / 2 : entry.count;
}

BinaryPlistWriter::Ref BinaryPlistWriter::container(std::uint8_t marker, std::size_t start) {
    _objects.push_back({start, _refs.size() - start, marker});
    return static_cast<Ref>(_objects.size() - 1);
}

BinaryPlistWriter::Ref BinaryPlistWriter::array(std::span<const Ref> elements) {
    const std::size_t start = _refs.size();
    _refs.insert(_refs.end(), elements.begin(), elements.end());
    return container(kArray, start);
}

BinaryPlistWriter::Ref BinaryPlistWriter::dictionary(std::span<const std::pair<Ref, Ref>> entries) {
    // All the keys come first, then all the values in the same order.
    const std::size_t start = _refs.size();
    _refs.resize(start + 2 * entries.size());
    Ref* keys = _refs.data() + start;
    Ref* values = keys + entries.size();
    for (const auto& [key, value] : entries) {
        *keys++ = key;
        *values++ = value;
    }
    return container(kDictionary, start);
}

void BinaryPlistWriter::clear() {
    _scalars.truncate(0);
    _refs.clear();
    _objects.clear();
    _slots.assign(kInitialSlots, kNoSlot);
    _sharedCount = 0;
}

std::size_t BinaryPlistWriter::bufferBytes() const {
    return _scalars.capacity() + _refs.capacity() * sizeof(Ref) + _objects.capacity() * sizeof(Entry) +
           _slots.capacity() * sizeof(Ref);
}

Data BinaryPlistWriter::finish(Ref top) {
    constexpr std::string_view header = "bplist00";
    constexpr std::size_t trailerSize = 32;
    const std::uint64_t count = _objects.size();
    const std::size_t refSize = widthFor(count ? count - 1 : 0);

    // The size of everything is known before anything is written, so the list is written in place.
    std::uint64_t tableOffset = header.size();
    for (const Entry& entry : _objects) {
        tableOffset += entry.marker == 0 ? entry.count : markerSize(lengthOf(entry)) + entry.count * refSize;
    }
    // Every offset lies below the offset table.
    const std::size_t offsetSize = widthFor(tableOffset);
    Data out(tableOffset + count * offsetSize + trailerSize);

    std::uint8_t* p = std::copy(header.begin(), header.end(), out.data());
    std::uint8_t* offsets = out.data() + tableOffset;
    // The objects and their offsets, with the two widths fixed at compile time for the usual small lists (0
    // stands for a width known only now). The scalars lie in the buffer in the order of their objects, so each
    // run of them between two containers is copied at once.
    auto writeObjects = [&]<std::size_t RefWidth, std::size_t OffsetWidth>() {
        auto put = [](std::uint8_t* at, std::uint64_t value, std::size_t fixed, std::size_t width) {
            return putBigEndian(at, value, fixed ? fixed : width);
        };
        const std::uint8_t* run = _scalars.data();
        std::size_t runLength = 0;
        for (const Entry& entry : _objects) {
            offsets = put(offsets, static_cast<std::uint64_t>(p - out.data()), OffsetWidth, offsetSize);
            if (entry.marker == 0) {
                runLength += entry.count;
                p += entry.count;
                continue;
            }
            if (runLength) std::memcpy(p - runLength, run, runLength);
            run += runLength;
            runLength = 0;
            p = putMarker(p, entry.marker, lengthOf(entry));
            const Ref* refs = _refs.data() + entry.start;
            for (std::uint64_t i = 0; i < entry.count; ++i) p = put(p, refs[i], RefWidth, refSize);
        }
        if (runLength) std::memcpy(p - runLength, run, runLength);
    };
    if (refSize == 1 && offsetSize == 1) {
        writeObjects.template operator()<1, 1>();
    } else if (refSize == 1 && offsetSize == 2) {
        writeObjects.template operator()<1, 2>();
    } else if (refSize == 2 && offsetSize == 2) {
        writeObjects.template operator()<2, 2>();
    } else {
        writeObjects.template operator()<0, 0>();
    }
    // The trailer: five unused bytes and the sort version (left zero), the two widths, then the object count,
    // the top object and where the offset table starts.
    std::uint8_t* trailer = offsets + 6;
    *trailer++ = static_cast<std::uint8_t>(offsetSize);
    *trailer++ = static_cast<std::uint8_t>(refSize);
    trailer = putBigEndian(trailer, count, 8);
    trailer = putBigEndian(trailer, top, 8);
    putBigEndian(trailer, tableOffset, 8);

    clear();
    return out;
}

}  // namespace base
