#include "platform/graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace gfx {

namespace {

// Division by the box width as a multiplication: the blur's inner loops would otherwise spend most of their
// time dividing. The 32-bit form is exact for boxes of up to 255 samples (every blur the program draws) and lets
// the loops vectorize; wider boxes take the 64-bit form.
struct NarrowDivider {
    static constexpr int kMaxWidth = 255;
    explicit NarrowDivider(int width)
        : _reciprocal((std::uint32_t{1} << 24) / std::uint32_t(width) + 1), _half(std::uint32_t(width / 2)) {}
    std::uint8_t operator()(int sum) const {
        return static_cast<std::uint8_t>(((std::uint32_t(sum) + _half) * _reciprocal) >> 24);
    }

private:
    std::uint32_t _reciprocal;
    std::uint32_t _half;
};

struct WideDivider {
    explicit WideDivider(int width)
        : _reciprocal((std::uint64_t{1} << 32) / std::uint64_t(width) + 1), _half(std::uint64_t(width / 2)) {}
    std::uint8_t operator()(int sum) const {
        return static_cast<std::uint8_t>(((std::uint64_t(sum) + _half) * _reciprocal) >> 32);
    }

private:
    std::uint64_t _reciprocal;
    std::uint64_t _half;
};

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

// The loops below work on raw pointers held in locals: stores through a byte pointer may alias anything, and
// would otherwise make the compiler reload every vector's buffer on each step.

// One box blur of radius r along each of `rows` rows of n samples. The sum over each box is the difference of two
// running totals of its row, which gives exactly the sums a sliding window would while leaving only the totals as
// a chain of dependent additions; four rows are totalled side by side so that four such chains run at once. The
// boxes themselves are then independent, and the loop over the middle of a row, where no box reaches past an end,
// is vectorised.
template <typename Divider>
void blurRows(std::uint8_t* __restrict data, int n, int rows, int stride, int r, std::vector<int>& totalsBuffer) {
    const std::size_t length = std::size_t(n) + 1;
    totalsBuffer.resize(4 * length);
    const Divider divide(2 * r + 1);
    const int middleStart = std::min(r, n);
    const int middleEnd = std::max(middleStart, n - r);
    for (int y = 0; y < rows; y += 4) {
        const int group = std::min(4, rows - y);
        std::uint8_t* line[4];
        int* totals[4];
        for (int k = 0; k < 4; ++k) {
            // A short last group totals its last row again in the lanes it does not fill.
            line[k] = data + std::ptrdiff_t(y + std::min(k, group - 1)) * stride;
            totals[k] = totalsBuffer.data() + std::size_t(k) * length;  // totals[k][i]: the first i samples
        }
        int sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
        totals[0][0] = totals[1][0] = totals[2][0] = totals[3][0] = 0;
        for (int i = 0; i < n; ++i) {
            totals[0][i + 1] = sum0 += line[0][i];
            totals[1][i + 1] = sum1 += line[1][i];
            totals[2][i + 1] = sum2 += line[2][i];
            totals[3][i + 1] = sum3 += line[3][i];
        }
        for (int k = 0; k < group; ++k) {
            std::uint8_t* __restrict out = line[k];
            const int* __restrict total = totals[k];
            // Box i covers the samples from i - r to i + r that lie inside the row.
            auto box = [&](int i) { return total[std::min(i + r + 1, n)] - total[std::max(i - r, 0)]; };
            for (int i = 0; i < middleStart; ++i) out[i] = divide(box(i));
            for (int i = middleStart; i < middleEnd; ++i) out[i] = divide(total[i + r + 1] - total[i - r]);
            for (int i = middleEnd; i < n; ++i) out[i] = divide(box(i));
        }
    }
}

// One box blur of radius r down every column at once, keeping a running sum per column so that memory is read
// row by row.
template <typename Divider>
void blurColumns(std::uint8_t* __restrict data, int width, int height, int stride, int r, std::vector<int>& sumsBuffer,
                 std::vector<std::uint8_t>& copyBuffer) {
    copyBuffer.resize(std::size_t(width) * std::size_t(height));
    std::uint8_t* __restrict copy = copyBuffer.data();
    for (int y = 0; y < height; ++y) {
        std::memcpy(copy + std::ptrdiff_t(y) * width, data + std::ptrdiff_t(y) * stride, std::size_t(width));
    }
    sumsBuffer.assign(std::size_t(width), 0);
    int* __restrict sums = sumsBuffer.data();
    const Divider divide(2 * r + 1);
    for (int y = 0; y <= std::min(r, height - 1); ++y) {
        const std::uint8_t* __restrict row = copy + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) sums[x] += row[x];
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* __restrict out = data + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x) out[x] = divide(sums[x]);
        const int enter = y + r + 1;
        const int leave = y - r;
        if (enter < height) {
            const std::uint8_t* __restrict row = copy + std::ptrdiff_t(enter) * width;
            for (int x = 0; x < width; ++x) sums[x] += row[x];
        }
        if (leave >= 0) {
            const std::uint8_t* __restrict row = copy + std::ptrdiff_t(leave) * width;
            for (int x = 0; x < width; ++x) sums[x] -= row[x];
        }
    }
}

}  // namespace

void blurCoverage(std::uint8_t* data, int width, int height, int stride, double sigma) {
    if (!(sigma >= 0.5) || width <= 0 || height <= 0) return;
    int radii[3];
    boxRadii(sigma, radii);
    std::vector<int> scratch;
    std::vector<std::uint8_t> copy;
    for (const int r : radii) {
        if (r <= 0) continue;
        if (2 * r + 1 <= NarrowDivider::kMaxWidth) {
            blurRows<NarrowDivider>(data, width, height, stride, r, scratch);
            blurColumns<NarrowDivider>(data, width, height, stride, r, scratch, copy);
        } else {
            blurRows<WideDivider>(data, width, height, stride, r, scratch);
            blurColumns<WideDivider>(data, width, height, stride, r, scratch, copy);
        }
    }
}

}  // namespace gfx
