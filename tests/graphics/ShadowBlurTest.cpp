// The shadow blur against the plainest form of the same three box blurs: a window sliding along each row, then
// down each column, dividing with rounding. The fast form must give the same bytes on every buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/ShadowBlur.h"

namespace {

void slidingBox(std::vector<std::uint8_t>& data, int width, int height, int stride, int r, bool rows) {
    const std::vector<std::uint8_t> source = data;
    const int n = rows ? width : height;
    const int lines = rows ? height : width;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) { return rows ? line * stride + i : i * stride + line; };
        for (int i = 0; i < n; ++i) {
            int sum = 0;
            for (int j = std::max(0, i - r); j <= std::min(n - 1, i + r); ++j) sum += source[std::size_t(at(j))];
            const std::uint64_t w = std::uint64_t(2 * r + 1);
            data[std::size_t(at(i))] = std::uint8_t((std::uint64_t(sum) + w / 2) / w);
        }
    }
}

// The radii the blur picks for a sigma (three boxes whose variance is the Gaussian's).
std::vector<int> radiiFor(double sigma) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
    const int smaller = int(std::lround(m));
    std::vector<int> radii;
    for (int i = 0; i < 3; ++i) radii.push_back(((i < smaller ? lower : lower + 2) - 1) / 2);
    return radii;
}

TEST(ShadowBlurTest, GivesTheBytesOfSlidingBoxesOnEveryShape) {
    struct Case {
        int width, height;
        double sigma;
    };
    // Rows shorter than a box, as long as one, buffers of one row or column, wide boxes past 255 samples.
    const Case cases[] = {{1, 1, 2.0},    {3, 40, 6.0},   {40, 3, 6.0},   {17, 9, 0.7},   {64, 64, 1.0},
                          {100, 37, 4.5}, {9, 300, 12.0}, {257, 5, 30.0}, {120, 80, 60.0}};
    std::uint32_t seed = 12345;
    for (const Case& c : cases) {
        const int stride = c.width + 3;  // the padding at the end of each row stays untouched
        std::vector<std::uint8_t> data(std::size_t(stride) * std::size_t(c.height));
        for (auto& byte : data) {
            seed = seed * 1664525u + 1013904223u;
            byte = (seed >> 24) < 90 ? 0 : std::uint8_t(seed >> 16);
        }
        std::vector<std::uint8_t> expected = data;
        for (const int r : radiiFor(c.sigma)) {
            if (r <= 0) continue;
            slidingBox(expected, c.width, c.height, stride, r, true);
            slidingBox(expected, c.width, c.height, stride, r, false);
        }
        gfx::blurCoverage(data.data(), c.width, c.height, stride, c.sigma);
        EXPECT_EQ(data, expected) << c.width << "x" << c.height << " sigma " << c.sigma;
    }
}

}  // namespace
