#pragma once

#include "platform/geometry/Rect.h"

namespace ui {

// Distances inward from each edge of a rectangle.
struct EdgeInsets {
    float top = 0.0f;
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;

    geom::Rect inset(const geom::Rect& r) const {
        return {r.minX() + left, r.minY() + top, r.width() - left - right, r.height() - top - bottom};
    }
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace ui
