#pragma once

#include <string>
#include <string_view>

#include "platform/geometry/Point.h"
#include "platform/geometry/Rect.h"
#include "platform/geometry/Size.h"

namespace geom {

// The text forms of points, sizes and rectangles: "{x, y}", "{w, h}" and "{{x, y}, {w, h}}". Numbers are
// written in the shortest form that reads back to the same float. Reading is lenient: the numbers are taken in
// order wherever they stand, and missing or unreadable ones read as zero.
std::string stringFromPoint(Point p);
std::string stringFromSize(Size s);
std::string stringFromRect(const Rect& r);
Point pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
Rect rectFromString(std::string_view text);

}  // namespace geom
