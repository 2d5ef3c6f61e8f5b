#pragma once

#include <cmath>

#include "platform/geometry/Point.h"

// Small vector helpers shared by the engine's steps. Everything here is single precision; the steps that need
// double precision (trigonometry and the products with sines and cosines) spell it out where they happen.
namespace skemo::strokemath {

inline geom::Point scale(geom::Point v, float s) { return {v.x * s, v.y * s}; }
inline float dot(geom::Point u, geom::Point v) { return u.x * v.x + u.y * v.y; }
inline float cross(geom::Point u, geom::Point v) { return u.x * v.y - u.y * v.x; }
inline float length(geom::Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float distance(geom::Point p, geom::Point q) { return length(p - q); }

// The unit vector along v; a zero vector stays zero instead of turning into NaN.
inline geom::Point normalized(geom::Point v) {
    const float len = length(v);
    return len == 0.0f ? v : geom::Point{v.x / len, v.y / len};
}

// v stretched to the given length; a zero vector is answered unchanged.
inline geom::Point withLength(geom::Point v, float newLength) {
    const float len = length(v);
    return len == 0.0f ? v : scale(v, newLength / len);
}

// R(θ)(x, y) with the sines, cosines and products in double precision, rounded to single when stored.
inline geom::Point rotated(geom::Point v, double cosTheta, double sinTheta) {
    return {static_cast<float>(v.x * cosTheta - v.y * sinTheta), static_cast<float>(v.x * sinTheta + v.y * cosTheta)};
}

inline bool isFinite(geom::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace skemo::strokemath
