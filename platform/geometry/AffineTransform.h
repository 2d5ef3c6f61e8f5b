#pragma once

#include "platform/geometry/Point.h"
#include "platform/geometry/Size.h"

namespace geom {

// A 2-D affine transform in row-vector form: x' = a·x + c·y + tx, y' = b·x + d·y + ty. The products are formed in
// double precision and the results stored as 32-bit floats.
struct AffineTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeScale(float sx, float sy);
    // Radians; positive angles turn clockwise on screen because y points down.
    static AffineTransform makeRotation(double angle);
    static AffineTransform makeTranslation(float dx, float dy);

    bool isIdentity() const;

    // The transform that applies `first`, then `second`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& second);
    // Each of these puts the new operation in front of this transform, so it acts on points first.
    AffineTransform translated(float dx, float dy) const;
    AffineTransform scaled(float sx, float sy) const;
    AffineTransform rotated(double angle) const;
    // A transform that cannot be inverted is answered unchanged.
    AffineTransform inverted() const;

    Point apply(Point p) const;
    // Sizes ignore the translation.
    Size apply(Size s) const;

    friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace geom
