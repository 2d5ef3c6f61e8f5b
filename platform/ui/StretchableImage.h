#pragma once

#include <memory>

#include "platform/geometry/Rect.h"

namespace gfx {
class Context;
class Image;
}  // namespace gfx

namespace ui {

// A picture that stretches only in its middle: the left cap and the top cap (in points) keep their size, the
// one-point column and row after them stretch, and the rest mirrors the caps on the other side. Caps of 0
// stretch the whole picture along that axis.
struct StretchableImage {
    std::shared_ptr<const gfx::Image> image;
    float leftCapWidth = 0.0f;
    float topCapHeight = 0.0f;

    StretchableImage() = default;
    StretchableImage(std::shared_ptr<const gfx::Image> picture, float leftCap = 0.0f, float topCap = 0.0f)
        : image(std::move(picture)), leftCapWidth(leftCap), topCapHeight(topCap) {}

    explicit operator bool() const { return image != nullptr; }
    bool isStretchable() const { return leftCapWidth > 0.0f || topCapHeight > 0.0f; }
    // Draws the picture into the rectangle, stretching as described.
    void draw(gfx::Context& context, const geom::Rect& rect) const;
};

}  // namespace ui
