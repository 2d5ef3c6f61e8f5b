#pragma once

#include <array>
#include <cstddef>

#include "platform/geometry/Size.h"

namespace skemo {

// The canvas sizes the canvas panel offers, in chooser order, landscape, with the short name its picture shows.
// Item 6 stands for automatic sizing. The panel and the generator of its pictures read this one table.
struct CanvasSizeChoice {
    geom::Size size;
    const char* label;
};

inline constexpr std::size_t kAutomaticCanvasSizeIndex = 6;
inline constexpr std::array<CanvasSizeChoice, 10> kCanvasSizeChoices = {{
    {{1240, 874}, "A5"},       // ISO A5 at 150 dpi
    {{1754, 1240}, "A4"},      // ISO A4
    {{2480, 1754}, "A3"},      // ISO A3
    {{3508, 2480}, "A2"},      // ISO A2
    {{2100, 1275}, "Legal"},   // US Legal
    {{1650, 1275}, "Letter"},  // US Letter
    {{1024, 1024}, "Auto"},    // automatic size
    {{800, 600}, "Small"},
    {{960, 640}, "Wide"},
    {{1024, 768}, "Screen"},
}};

}  // namespace skemo
