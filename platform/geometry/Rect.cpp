/*
 * Implements rectangle arithmetic on edges: the operations take the smaller and larger coordinate
 * on each axis, so a rectangle with negative width or height behaves like its turned-around twin.
 * The null rectangle is marked by an infinite origin, and the combining and moving operations test
 * for it first, because infinity would otherwise leak into the computed edges. Results are built
 * back into origin and size from the edges or from the standardized form.
 */
#include "platform/geometry/Rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/geometry/AffineTransform.h"

namespace geom {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

}  // namespace

Rect Rect::null() { return {kInfinity, kInfinity, 0.0f, 0.0f}; }

// One infinite coordinate is enough, whatever the size holds.
bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool Rect::isEmpty() const { return isNull() || size.width == 0.0f || size.height == 0.0f; }

// Moves the origin to the minimum corner: x = 10 with width -4 becomes x = 6 with width 4. The
// null rectangle stays null, as its origin stays infinite.
Rect Rect::standardized() const {
    Rect r = *this;
    if (r.size.width < 0.0f) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0.0f) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

float Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
float Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
float Rect::midX() const { return origin.x + size.width * 0.5f; }
float Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
float Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
float Rect::midY() const { return origin.y + size.height * 0.5f; }
float Rect::width() const { return std::fabs(size.width); }
float Rect::height() const { return std::fabs(size.height); }

// An empty rectangle that is not null still counts, so its position can stretch the result.
Rect Rect::unionWith(const Rect& other) const {
    if (isNull()) return other.isNull() ? null() : other.standardized();
    if (other.isNull()) return standardized();
    const float x0 = std::min(minX(), other.minX());
    const float y0 = std::min(minY(), other.minY());
    const float x1 = std::max(maxX(), other.maxX());
    const float y1 = std::max(maxY(), other.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull()) return null();
    const float x0 = std::max(minX(), other.minX());
    const float y0 = std::max(minY(), other.minY());
    const float x1 = std::min(maxX(), other.maxX());
    const float y1 = std::min(maxY(), other.maxY());
    // Only a real gap gives null. Spans 0 to 10 and 10 to 20 meet at x0 = x1 = 10 and give a
    // rectangle of zero width, so intersects is true for rectangles that merely touch.
    if (x1 < x0 || y1 < y0) return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Rect::intersects(const Rect& other) const { return !intersection(other).isNull(); }

Rect Rect::insetBy(float dx, float dy) const {
    if (isNull()) return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2.0f * dx;
    r.size.height -= 2.0f * dy;
    // With width 10, an inset of 5 leaves an empty rectangle of width 0, while 6 leaves -2 and so
    // null. Without this test the negative size would later be read as a turned-around rectangle.
    if (r.size.width < 0.0f || r.size.height < 0.0f) return null();
    return r;
}

Rect Rect::offsetBy(float dx, float dy) const {
    if (isNull()) return null();
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

// Rounds the edges outward, not the size: x = 1.25 with width 2.5 ends at 3.75, so the result runs
// from 1 to 4 with width 3.
Rect Rect::integral() const {
    if (isNull()) return null();
    const float x0 = std::floor(minX());
    const float y0 = std::floor(minY());
    const float x1 = std::ceil(maxX());
    const float y1 = std::ceil(maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Rect::contains(Point p) const {
    if (isNull()) return false;
    // Half-open ranges let a point on the shared edge of two neighbours belong to just one of
    // them, and leave an empty rectangle containing no point.
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isNull() || other.isNull()) return false;
    // Shared edges count as inside here, so a rectangle that is not null contains itself.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

Rect Rect::applying(const AffineTransform& t) const {
    if (isNull()) return null();
    const double xs[2] = {minX(), maxX()};
    const double ys[2] = {minY(), maxY()};
    // Starting from opposite infinities lets the first corner set all four bounds. All corners are
    // needed because a rotation can make each one an extreme: a quarter turn takes {0, 0, 4, 2} to
    // x from -2 to 0 and y from 0 to 4.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    for (double x : xs) {
        for (double y : ys) {
            const double px = double(t.a) * x + double(t.c) * y + double(t.tx);
            const double py = double(t.b) * x + double(t.d) * y + double(t.ty);
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
    }
    return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

bool operator==(const Rect& a, const Rect& b) {
    // Null rectangles may differ in their fields, so they are matched before any field is
    // compared.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const Rect sa = a.standardized();
    const Rect sb = b.standardized();
    return sa.origin == sb.origin && sa.size == sb.size;
}

}  // namespace geom
