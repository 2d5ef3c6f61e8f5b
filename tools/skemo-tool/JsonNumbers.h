#pragma once

#include <charconv>
#include <cmath>
#include <string>

#include "platform/geometry/Point.h"

namespace skemo::tool {

// The shortest text that reads back to the same float; null for a number that is not finite.
inline void appendNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A point as an [x, y] pair.
inline void appendPoint(std::string& out, geom::Point p) {
    out += '[';
    appendNumber(out, p.x);
    out += ", ";
    appendNumber(out, p.y);
    out += ']';
}

}  // namespace skemo::tool
