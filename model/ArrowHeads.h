#pragma once

#include <cstdint>

#include "platform/graphics/Path.h"

namespace skemo {

// The arrowhead outlines a connection can show at either end, numbered by ArrowHeadStyle: 1 triangle, 2 open arrow
// with shaft, 3 square, 4 bar with a circle on the tip, 5 bar with shaft, 6 bar with wedge, 7 long triangle; 0 is
// none. Each outline is in line-width units with the tip at the origin, pointing along +x and lying behind the tip
// (x ≤ 0, except for the circle of style 4), symmetric about the x axis, and is filled with the non-zero rule.
inline constexpr std::uint32_t kArrowHeadStyleCount = 7;

// Appends the outline of the style to the path; any style other than 1 to 7 appends nothing.
void initializeArrowHead(gfx::Path& path, std::uint32_t style);

// How far an outline reaches behind its tip: the smallest x of its bounding box, control points included (a
// negative number; 0 for an empty outline). Routes stop this many line widths short of the end they point at.
float arrowHeadOffset(const gfx::Path& outline);

}  // namespace skemo
