/*
 * Turns points, rectangles, texts, numbers, point lists and outlines into base::Value and back.
 * The writers give arrays, text or wrapper objects; the optional readers test the kind first and
 * answer nothing on a mismatch, so a bad entry stays distinct from a real zero.
 */
#include "model/ItemValues.h"

#include <algorithm>

#include "platform/geometry/GeometryStrings.h"

namespace skemo {

using base::Value;

Value pointValue(geom::Point point) { return Value(base::Array{Value(point.x), Value(point.y)}); }

std::optional<geom::Point> pointFromValue(const Value& value) {
    // A string is settled here, whatever it holds; the array form is tried only for values that
    // are no string.
    if (const auto* text = value.asString()) return geom::pointFromString(*text);
    const auto* array = value.asArray();
    // The size test has to precede the indexing, which would run past the end of a shorter array.
    if (!array || array->size() != 2 || !(*array)[0].isNumber() || !(*array)[1].isNumber()) return std::nullopt;
    return geom::Point((*array)[0].floatValue(), (*array)[1].floatValue());
}

Value rectValue(const geom::Rect& rect) {
    return Value(
        base::Array{Value(rect.origin.x), Value(rect.origin.y), Value(rect.size.width), Value(rect.size.height)});
}

std::optional<geom::Rect> rectFromValue(const Value& value) {
    if (const auto* text = value.asString()) return geom::rectFromString(*text);
    const auto* array = value.asArray();
    if (!array || array->size() != 4) return std::nullopt;
    for (const Value& v : *array) {
        if (!v.isNumber()) return std::nullopt;
    }
    return geom::Rect((*array)[0].floatValue(), (*array)[1].floatValue(), (*array)[2].floatValue(),
                      (*array)[3].floatValue());
}

std::optional<std::string> optionalString(const Value& value) {
    if (const auto* text = value.asString()) return *text;
    return std::nullopt;
}

// An empty text stays a text; only an unset one becomes nil.
Value textValue(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

std::uint32_t unsignedValue(const Value& value) {
    // Clamped while still 64 bits wide: -5 gives 0 and 4294967296 gives 4294967295, where a bare
    // cast would wrap to 4294967291 and 0.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value.integerValue(), 0, UINT32_MAX));
}

std::int32_t signedValue(const Value& value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value.integerValue(), INT32_MIN, INT32_MAX));
}

// Wraps a copy of the list; a list that is present but empty still becomes an object.
Value PointsArrayObject::value(const std::optional<ZNPointsArray>& points) {
    if (!points) return {};
    return Value(std::make_shared<PointsArrayObject>(*points));
}

std::optional<ZNPointsArray> PointsArrayObject::points(const Value& value) {
    const auto object = value.asObject<PointsArrayObject>();
    if (!object) return std::nullopt;
    return object->points();
}

Value MutablePathObject::value(const std::optional<ZNMutablePath>& path) {
    if (!path) return {};
    return Value(std::make_shared<MutablePathObject>(*path));
}

std::optional<ZNMutablePath> MutablePathObject::path(const Value& value) {
    const auto object = value.asObject<MutablePathObject>();
    if (!object) return std::nullopt;
    return object->path();
}

}  // namespace skemo
