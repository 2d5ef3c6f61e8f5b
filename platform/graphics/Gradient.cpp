/*
 * Turns colours and optional locations into the ordered list of stops that makes up a gradient.
 */
#include "platform/graphics/Gradient.h"

#include <algorithm>
#include <cmath>

namespace gfx {

Gradient::Gradient(std::span<const Color> colors, std::span<const float> locations) {
    const bool given = locations.size() == colors.size();
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (!colors[i].rgba()) continue;
        float location;
        if (given) {
            location = std::isfinite(locations[i]) ? std::clamp(locations[i], 0.0f, 1.0f) : 0.0f;
        } else {
            // Three colours land at 0, 0.5 and 1; a lone colour takes 0, as its division would be
            // 0/0.
            location = colors.size() == 1 ? 0.0f : float(i) / float(colors.size() - 1);
        }
        _stops.push_back({location, colors[i]});
    }
    // Stability keeps colours sharing a location in the order given.
    std::stable_sort(_stops.begin(), _stops.end(),
                     [](const Stop& a, const Stop& b) { return a.location < b.location; });
}

}  // namespace gfx
