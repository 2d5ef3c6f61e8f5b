#pragma once

#include <optional>
#include <string>

#include "model/CanvasSizes.h"
#include "platform/foundation/Value.h"

namespace skemo::pictures {

// What the generators read: the "Styles" list of the source resources (dash patterns and backgrounds), the
// "Settings Styles" list (the shadows and gradients of the palettes) and the pictures folder, whose background
// drawings the thumbnails show.
struct GeneratorContext {
    base::Dictionary styles;
    base::Dictionary settingsStyles;
    std::string picturesFolder;
};

// The SVG drawing of a generator call ("dash:3", "arrowhead:R:2", "canvas:4", "bgthumb:7", "connection:1",
// "shadow:fill:2", "gradient:5", "page:help.txt") at the given size in points, or nothing with `error` set when the
// call is not known or its numbers are out of range.
std::optional<std::string> generateDrawing(const std::string& call, int width, int height,
                                           const GeneratorContext& context, std::string& error);

// The line width the dash and arrowhead pictures are drawn with, in points; tests measure the pictures by it.
inline constexpr float kSampleLineWidth = 3.0f;
inline constexpr float kArrowLineWidth = 3.0f;

}  // namespace skemo::pictures
