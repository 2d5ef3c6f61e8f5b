/*
 * Converts an item's outline between element records, the array form kept in documents and the
 * drawing path. Constructors, assignment and loadFromArray fill _elements, and the other methods
 * work from it. numberOfPointsForType decides how many points are copied, stored or read for a
 * kind, so a new kind has to be added there as well as in createPath. The drawing path is a cache
 * that the const method path() fills without a lock: whatever replaces _elements must reset it,
 * and threads sharing an object must not make the first request at the same time.
 */
#include "model/ZNMutablePath.h"

#include <bit>
#include <limits>

#include "platform/geometry/GeometryStrings.h"

namespace skemo {

namespace {

// Two 32-bit floats, x and then y, of four bytes each.
constexpr std::size_t kBytesPerPoint = 8;

void appendFloat(base::Data& bytes, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Shifting fixes the byte order whatever the machine's own is: 1.0f has the bits 0x3F800000
    // and is stored as 00 00 80 3F.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

float readFloat(const std::uint8_t* bytes) {
    std::uint32_t bits = 0;
    // The byte is widened before the shift; left as it is, it would be promoted to a signed int,
    // and a shift by 24 could reach the sign bit.
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{bytes[i]} << (8 * i);
    return std::bit_cast<float>(bits);
}

// The kind stored under "type". Numbers beyond the 32-bit range are no kind we draw; they saturate so that they
// stay unknown rather than wrapping round onto a real kind.
std::int32_t storedKind(const base::Value& value) {
    // For example, 4294967297 would narrow to 1, a line; saturated to 2147483647 it remains a kind
    // without points.
    const std::int64_t kind = value.integerValue();
    if (kind > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (kind < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(kind);
}

}  // namespace

ZNMutablePath::ZNMutablePath(std::span<const gfx::PathElement> elements) {
    _elements.reserve(elements.size());
    for (const gfx::PathElement& source : elements) {
        ZNPathElement element;
        element.type = static_cast<std::int32_t>(source.type);
        const unsigned count = numberOfPointsForType(element.type);
        element.hasPoints = count > 0;
        // Only the points of the kind are copied and the others stay zero. Equality compares all
        // three, so leftovers from the source would make equal outlines differ.
        for (unsigned i = 0; i < count; ++i) element.points[i] = source.points[i];
        _elements.push_back(element);
    }
}

ZNMutablePath::ZNMutablePath(const gfx::Path& path) : ZNMutablePath(path.elements()) {}

ZNMutablePath::ZNMutablePath(const base::Array& array) { loadFromArray(array); }

ZNMutablePath& ZNMutablePath::operator=(const ZNMutablePath& other) {
    // Assigning a path to itself keeps the drawing path already built.
    if (this != &other) {
        _elements = other._elements;
        _path.reset();
    }
    return *this;
}

// A close and unknown kinds both give 0. The result must not exceed 3, the size of the points
// array that callers index with it.
unsigned ZNMutablePath::numberOfPointsForType(std::int32_t type) {
    switch (type) {
        case 0:
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        default:
            return 0;
    }
}

const gfx::Path* ZNMutablePath::path() const {
    if (!_path) createPath();
    return _path ? &*_path : nullptr;
}

void ZNMutablePath::createPath() const {
    if (_elements.empty()) return;
    gfx::Path path;
    for (const ZNPathElement& e : _elements) {
        // A close has no points, so it must be handled before the test below, which would skip it
        // and leave the outline open.
        if (e.type == 4) {
            path.closeSubpath();
            continue;
        }
        if (!e.hasPoints) continue;
        switch (e.type) {
            case 0:
                path.moveToPoint(e.points[0]);
                break;
            case 1:
                path.addLineToPoint(e.points[0]);
                break;
            case 2:
                path.addQuadCurveToPoint(e.points[0], e.points[1]);
                break;
            case 3:
                path.addCurveToPoint(e.points[0], e.points[1], e.points[2]);
                break;
            default:
                break;
        }
    }
    _path = std::move(path);
}

std::optional<base::Array> ZNMutablePath::arrayRepresentation() const {
    if (_elements.empty()) return std::nullopt;
    base::Array array;
    array.reserve(_elements.size());
    for (const ZNPathElement& e : _elements) {
        base::Dictionary entry;
        entry["type"] = base::Value(e.type);
        const unsigned count = numberOfPointsForType(e.type);
        // Nil keeps the difference between missing points and points at zero: loadFromArray finds
        // no bytes and leaves hasPoints false.
        if (count == 0 || !e.hasPoints) {
            entry["points"] = base::Value();
        } else {
            base::Data bytes;
            bytes.reserve(count * kBytesPerPoint);
            for (unsigned i = 0; i < count; ++i) {
                appendFloat(bytes, e.points[i].x);
                appendFloat(bytes, e.points[i].y);
            }
            entry["points"] = base::Value(std::move(bytes));
        }
        array.emplace_back(std::move(entry));
    }
    return array;
}

bool ZNMutablePath::loadFromArray(const base::Array& array) {
    if (array.empty()) return false;
    // Elements are gathered apart from _elements, so that a bad entry halfway through leaves the
    // present outline whole.
    std::vector<ZNPathElement> loaded;
    loaded.reserve(array.size());
    for (const base::Value& item : array) {
        if (!item.isDictionary()) return false;
        ZNPathElement element;
        element.type = storedKind(item["type"]);
        const unsigned count = numberOfPointsForType(element.type);
        const base::Data* bytes = item["points"].asData();
        if (count > 0 && bytes != nullptr) {
            // A cubic needs 3 × 8 = 24 bytes: 23 are refused, while bytes beyond the 24 are
            // ignored.
            if (bytes->size() < count * kBytesPerPoint) return false;
            element.hasPoints = true;
            for (unsigned i = 0; i < count; ++i) {
                // The third point starts at byte 16, with x in bytes 16 to 19 and y in bytes 20 to
                // 23.
                const std::uint8_t* p = bytes->data() + i * kBytesPerPoint;
                element.points[i] = {readFloat(p), readFloat(p + 4)};
            }
        }
        loaded.push_back(element);
    }
    _elements = std::move(loaded);
    // A drawing path built before the load would show the old outline.
    _path.reset();
    return true;
}

ZNPathElement ZNMutablePath::pathElementAtIndex(std::size_t index) const {
    if (index >= _elements.size()) return {};
    return _elements[index];
}

geom::Point ZNMutablePath::pointAtIndex(std::size_t index) const {
    if (index >= _elements.size()) return {};
    const ZNPathElement& e = _elements[index];
    if (!e.hasPoints) return {};
    return e.points[0];
}

geom::Point ZNMutablePath::lastPoint() const {
    if (_elements.empty()) return {};
    const std::size_t last = _elements.size() - 1;
    // Move, line, close gives the line's point. Only one element is stepped over, so of two closes
    // in a row the result is (0, 0). A lone close is caught first, because last - 1 would wrap
    // round.
    if (_elements[last].type == 4) return last == 0 ? geom::Point() : pointAtIndex(last - 1);
    return pointAtIndex(last);
}

std::string ZNMutablePath::description() const {
    std::string text = "<ZNMutablePath>";
    for (const ZNPathElement& e : _elements) {
        text += "\n  " + std::to_string(e.type);
        // An element without points shows its kind alone, which tells a line stored without points
        // from one at (0, 0).
        if (!e.hasPoints) continue;
        for (unsigned i = 0; i < numberOfPointsForType(e.type); ++i) text += " " + geom::stringFromPoint(e.points[i]);
    }
    return text;
}

}  // namespace skemo
