#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Path.h"

namespace skemo::pictures {

// A number as SVG wants it: at most three decimals, no trailing zeros.
std::string svgNumber(double value);

// The path data ("M … L … C … Z") of a path after scaling it by (sx, sy) and moving it by (dx, dy).
std::string svgPathData(const gfx::Path& path, float sx, float sy, float dx, float dy);

// The parts of one SVG file that layering needs: the root's viewBox (or "0 0 width height") and everything
// between the root's start and end tags.
struct SvgParts {
    std::string viewBox;
    std::string preserveAspectRatio;
    std::string inner;
};
std::optional<SvgParts> splitSvg(std::string_view document);

// Text made safe for an SVG text node or attribute.
std::string svgEscape(std::string_view text);

}  // namespace skemo::pictures
