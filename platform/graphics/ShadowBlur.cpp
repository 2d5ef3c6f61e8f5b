#include "platform/graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx {

namespace {

// The radii of three boxes whose successive blurs have the variance of a Gaussian of that sigma.
void boxRadii(double sigma, int radii[3]) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(m));
    for (int i = 0; i < 3; ++i) radii[i] = ((i < smaller ? lower : upper) - 1) / 2;
}

// One box blur of radius r along a line of n samples `step` apart, through a scratch copy of the line.
void blurLine(std::uint8_t* line, int n, int step, int r, std::vector<int>& scratch) {
    scratch.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) scratch[std::size_t(i)] = line[std::ptrdiff_t(i) * step];
    const int width = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i) sum += scratch[std::size_t(i)];
    for (int i = 0; i < n; ++i) {
        line[std::ptrdiff_t(i) * step] = static_cast<std::uint8_t>((sum + width / 2) / width);
        const int enter = i + r + 1;
        const int leave = i - r;
        if (enter < n) sum += scratch[std::size_t(enter)];
        if (leave >= 0) sum -= scratch[std::size_t(leave)];
    }
}

}  // namespace

void blurCoverage(std::uint8_t* data, int width, int height, int stride, double sigma) {
    if (!(sigma >= 0.5) || width <= 0 || height <= 0) return;
    int radii[3];
    boxRadii(sigma, radii);
    std::vector<int> scratch;
    for (const int r : radii) {
        if (r <= 0) continue;
        for (int y = 0; y < height; ++y) blurLine(data + std::ptrdiff_t(y) * stride, width, 1, r, scratch);
        for (int x = 0; x < width; ++x) blurLine(data + x, height, stride, r, scratch);
    }
}

}  // namespace gfx
