#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/foundation/Value.h"

namespace skemo {

// One dash pattern: up to ten dash lengths in units of the line width (the renderer multiplies them by the item's
// line width), of which the first `count` are in use. A count of 0 draws solid.
struct DashPattern {
    static constexpr std::size_t kMaximumLengths = 10;

    std::array<float, kMaximumLengths> lengths{};
    std::uint32_t count = 0;

    friend bool operator==(const DashPattern&, const DashPattern&) = default;
};

// The dash table of a "DashPatterns" dictionary: keys "1" to "n", values "{4, 2}" (the lengths between braces,
// separated by commas). Style k is entry k − 1; the table has as many entries as the dictionary. An entry whose
// key is not one of 1 to n is left out (its slot stays solid), and lengths beyond the tenth are dropped, so that
// nothing is ever stored outside the table. A piece that holds no number reads as 0.
std::vector<DashPattern> dashTableFromDictionary(const base::Dictionary& patterns);

}  // namespace skemo
