#pragma once

#include <cstdint>

namespace gfx {

// Blurs an 8-bit coverage buffer in place with three box blurs whose widths are chosen so that together they
// approximate a Gaussian of standard deviation `sigma` pixels. Outside the buffer counts as empty, so the
// caller leaves a margin of about 3·sigma around what it wants blurred. A sigma below 0.5 leaves the buffer as
// it is.
void blurCoverage(std::uint8_t* data, int width, int height, int stride, double sigma);

}  // namespace gfx
