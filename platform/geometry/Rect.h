#pragma once

#include "platform/geometry/Point.h"
#include "platform/geometry/Size.h"

namespace geom {

struct AffineTransform;

// A rectangle given by its origin and size. Every operation works on the standardized form (a negative width or
// height is turned around first), as the drawing code expects. The null rectangle stands for "no rectangle":
// it is neutral for union, stays null under inset and comes out of an intersection of disjoint rectangles.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    static Rect null();
    static constexpr Rect zero() { return {}; }

    bool isNull() const;
    // Empty: null, or zero width or height.
    bool isEmpty() const;

    Rect standardized() const;
    float minX() const;
    float midX() const;
    float maxX() const;
    float minY() const;
    float midY() const;
    float maxY() const;
    float width() const;
    float height() const;

    Rect unionWith(const Rect& other) const;
    Rect intersection(const Rect& other) const;
    bool intersects(const Rect& other) const;
    // Negative insets grow the rectangle. A rectangle inset beyond its size becomes null.
    Rect insetBy(float dx, float dy) const;
    Rect offsetBy(float dx, float dy) const;
    // The smallest rectangle with whole-number origin and size that holds this one.
    Rect integral() const;
    // Points on the minimum edges are inside, points on the maximum edges are not.
    bool contains(Point p) const;
    bool contains(const Rect& other) const;
    // The bounding box of the four corners after the transform.
    Rect applying(const AffineTransform& t) const;

    // Exact comparison of the standardized rectangles; two null rectangles are equal.
    friend bool operator==(const Rect& a, const Rect& b);
};

}  // namespace geom
