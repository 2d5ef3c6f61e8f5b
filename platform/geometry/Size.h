/*
 * Holds a width and height that start at zero; negative values are kept as given.
 */
#pragma once

namespace geom {

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    friend constexpr bool operator==(Size, Size) = default;
};

}  // namespace geom
