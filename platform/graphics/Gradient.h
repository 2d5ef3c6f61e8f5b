#pragma once

#include <span>
#include <vector>

#include "platform/graphics/Color.h"

namespace gfx {

// A colour gradient: colours at locations from 0 to 1. Drawing it (Context::drawLinearGradient and
// drawRadialGradient) paints only between its two ends; it is not extended beyond them.
class Gradient {
public:
    struct Stop {
        float location = 0.0f;
        Color color;
        friend bool operator==(const Stop&, const Stop&) = default;
    };

    Gradient() = default;
    // Colours at the given locations; with no locations (or a count that does not match) the colours are spread
    // evenly from 0 to 1. Locations are clamped to 0..1 and sorted. Colours without components (pattern or none)
    // are left out.
    Gradient(std::span<const Color> colors, std::span<const float> locations = {});

    const std::vector<Stop>& stops() const { return _stops; }
    bool isEmpty() const { return _stops.empty(); }

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<Stop> _stops;
};

}  // namespace gfx
