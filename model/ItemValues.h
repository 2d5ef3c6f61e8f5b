#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/ZNMutablePath.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "recognition/core/ZNPointsArray.h"

namespace skemo {

// The forms in which item values travel in key-value reads, dictionaries and copies.

// A point as a two-element array [x, y], as the application state gives its points too.
base::Value pointValue(geom::Point point);
// A point from [x, y] or from point text ("{x, y}"); nothing for anything else.
std::optional<geom::Point> pointFromValue(const base::Value& value);
// A rectangle as [x, y, width, height].
base::Value rectValue(const geom::Rect& rect);
// A rectangle from [x, y, width, height] or from rectangle text; nothing for anything else.
std::optional<geom::Rect> rectFromValue(const base::Value& value);
// The string a value holds, or nothing.
std::optional<std::string> optionalString(const base::Value& value);
// A text as a value: nil for none.
base::Value textValue(const std::optional<std::string>& text);
// The integer a value holds, clamped to the unsigned or signed 32-bit range; 0 for anything that is no number.
std::uint32_t unsignedValue(const base::Value& value);
std::int32_t signedValue(const base::Value& value);

// A stroke's point list as an object, so that it can stand in a Value.
class PointsArrayObject : public base::Object {
public:
    explicit PointsArrayObject(ZNPointsArray points) : _points(std::move(points)) {}
    const ZNPointsArray& points() const { return _points; }
    std::string className() const override { return "ZNPointsArray"; }

    static base::Value value(const std::optional<ZNPointsArray>& points);
    static std::optional<ZNPointsArray> points(const base::Value& value);

private:
    ZNPointsArray _points;
};

// An item outline as an object, so that it can stand in a Value.
class MutablePathObject : public base::Object {
public:
    explicit MutablePathObject(ZNMutablePath path) : _path(std::move(path)) {}
    const ZNMutablePath& path() const { return _path; }
    std::string className() const override { return "ZNMutablePath"; }

    static base::Value value(const std::optional<ZNMutablePath>& path);
    static std::optional<ZNMutablePath> path(const base::Value& value);

private:
    ZNMutablePath _path;
};

}  // namespace skemo
