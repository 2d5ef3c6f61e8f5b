#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry/Point.h"
#include "platform/graphics/Path.h"

namespace skemo {

// An outline as the engine builds it: the drawing library's own path elements (moves, lines and cubic curves
// only), appended to at the end, so that it becomes a path or an item's outline without conversion.
using Outline = std::vector<gfx::PathElement>;

// The item kind codes. The numbers are stored in every item and must not change.
enum ShapeType : std::uint32_t {
    ShapeTypeCircle = 1,
    ShapeTypePolygon = 2,
    ShapeTypeSquare = 3,
    ShapeTypeRectangle = 4,
    ShapeTypeTriangle = 5,
    ShapeTypeLine = 6,
    ShapeTypeLineAlternate = 8,
    ShapeTypeTextBox = 9,
    ShapeTypeEllipse = 10,
    ShapeTypeConnection = 11,
    ShapeTypeFreeCurve = 100,
    ShapeTypeGroup = 101,
};

// The result of recognising one stroke. The outline is in the shape's own frame when recognition made it (every
// point P of the stroke's coordinates stored as R(−rotation)(P − center)), and in the coordinates of the given
// points when FillGeomShape made it. The record owns its elements; `count` mirrors their number.
struct ZNGeomShape {
    std::uint32_t type = 0;
    Outline elements;
    std::int32_t count = 0;
    // Circle: the radius. Ellipse: the semi-axes along the local x (longer) and y (shorter) axes.
    float a = 0.0f;
    float b = 0.0f;
    float rotation = 0.0f;
    geom::Point center;
    bool closed = false;
};

}  // namespace skemo
