#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/Color.h"
#include "tools/make-templates/TemplateBuilder.h"

namespace skemo {
class ZNStyle;
}

namespace skemo::templates {

// An opaque colour from its RGB hex number, 0xRRGGBB, with an optional opacity.
gfx::Color hex(std::uint32_t rgb, float alpha = 1.0f);

// A look that only sets its label: the colour, the size and whether the face is bold.
Look labelLook(gfx::Color text, float fontSize, bool bold);

// A soft drop shadow under an item, falling right and down.
std::shared_ptr<ZNStyle> shadowStyle(float offset = 3.0f, float blur = 6.0f, float opacity = 0.3f);
// A linear fill gradient from `from` at the top to `to` at the bottom, with the same shadow.
std::shared_ptr<ZNStyle> gradientStyle(gfx::Color from, gfx::Color to, bool shadow = true);
// A radial fill gradient from `centre` outwards to `rim`, with the same shadow.
std::shared_ptr<ZNStyle> radialStyle(gfx::Color centre, gfx::Color rim, bool shadow = true);

}  // namespace skemo::templates
