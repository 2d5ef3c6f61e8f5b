#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/geometry/Point.h"
#include "platform/graphics/Path.h"

namespace skemo {

// One element of an item's outline. The kind uses the drawing library's numbering (0 move, 1 line, 2 quadratic,
// 3 cubic, 4 close); any other kind is kept but carries no points and draws nothing. An element of a kind that
// needs points may still have none (`hasPoints` false) when the stored form had none; it then draws nothing too.
struct ZNPathElement {
    std::int32_t type = 4;
    bool hasPoints = false;
    // Only the first numberOfPointsForType(type) entries are meaningful; the rest are zero.
    std::array<geom::Point, 3> points{};

    friend bool operator==(const ZNPathElement&, const ZNPathElement&) = default;
};

// The outline of one diagram item in the item's local coordinates, as a sequence of path elements. It is filled
// once, from element records or from its stored array form, and is read-only afterwards; the drawing path is built
// from the elements on first request and kept.
//
// The array form is what items store in documents: one dictionary per element, {"type": kind, "points": the
// element's points as little-endian 32-bit float x/y pairs, or nil for a kind without points}. A path without
// elements has no array form at all.
class ZNMutablePath {
public:
    ZNMutablePath() = default;
    // A deep copy of the records, each keeping only as many points as its kind has.
    explicit ZNMutablePath(std::span<const gfx::PathElement> elements);
    // Every element of a drawing path, in order.
    explicit ZNMutablePath(const gfx::Path& path);
    // An empty path that then loads the array form; a form that does not load leaves it empty.
    explicit ZNMutablePath(const base::Array& array);

    // Copies carry the elements; each copy builds its own drawing path when asked.
    ZNMutablePath(const ZNMutablePath& other) : _elements(other._elements) {}
    ZNMutablePath& operator=(const ZNMutablePath& other);
    ZNMutablePath(ZNMutablePath&&) noexcept = default;
    ZNMutablePath& operator=(ZNMutablePath&&) noexcept = default;

    static unsigned numberOfPointsForType(std::int32_t type);

    unsigned length() const { return static_cast<unsigned>(_elements.size()); }
    std::span<const ZNPathElement> elements() const { return _elements; }

    // The drawing path, built on the first request; null for a path without elements.
    const gfx::Path* path() const;

    // The stored form, or nothing for a path without elements.
    std::optional<base::Array> arrayRepresentation() const;
    // Replaces the elements with those of the stored form. False, with the path unchanged, for an empty form and
    // for one that is malformed: an entry that is not a dictionary, or point bytes too short for the entry's kind.
    // Stored documents may come from anywhere, so nothing is read before it has been checked.
    bool loadFromArray(const base::Array& array);

    // The element at that index; past the end, a close element without points.
    ZNPathElement pathElementAtIndex(std::size_t index) const;
    // The first point of the element at that index; (0, 0) past the end or for an element without points.
    geom::Point pointAtIndex(std::size_t index) const;
    // The first point of the last element, or of the one before it when the last is a close; (0, 0) when there is
    // none. For a line item (a move and a line) this is the line's end.
    geom::Point lastPoint() const;

    std::string description() const;

    // Two paths are equal when their elements are.
    friend bool operator==(const ZNMutablePath& a, const ZNMutablePath& b) { return a._elements == b._elements; }

private:
    void createPath() const;

    std::vector<ZNPathElement> _elements;
    mutable std::optional<gfx::Path> _path;
};

}  // namespace skemo
