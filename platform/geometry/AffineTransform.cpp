/*
 * Builds, combines and inverts affine transforms and applies them to points and sizes. The
 * translated, scaled and rotated forms all go through concat with the new operation as its first
 * operand, so the order of operands there decides what acts on a point first.
 */
#include "platform/geometry/AffineTransform.h"

#include <cmath>

namespace geom {

AffineTransform AffineTransform::makeScale(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }

AffineTransform AffineTransform::makeRotation(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return {float(c), float(s), float(-s), float(c), 0.0f, 0.0f};
}

AffineTransform AffineTransform::makeTranslation(float dx, float dy) { return {1.0f, 0.0f, 0.0f, 1.0f, dx, dy}; }

// The comparison is exact: a rotation by a full turn is not the identity, since its computed sine
// is a tiny nonzero number.
bool AffineTransform::isIdentity() const { return *this == identity(); }

// Order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, while the reverse gives tx
// = 10 * 2 = 20 and takes it to 26.
AffineTransform AffineTransform::concat(const AffineTransform& t1, const AffineTransform& t2) {
    const double a = double(t1.a) * t2.a + double(t1.b) * t2.c;
    const double b = double(t1.a) * t2.b + double(t1.b) * t2.d;
    const double c = double(t1.c) * t2.a + double(t1.d) * t2.c;
    const double d = double(t1.c) * t2.b + double(t1.d) * t2.d;
    const double tx = double(t1.tx) * t2.a + double(t1.ty) * t2.c + t2.tx;
    const double ty = double(t1.tx) * t2.b + double(t1.ty) * t2.d + t2.ty;
    return {float(a), float(b), float(c), float(d), float(tx), float(ty)};
}

AffineTransform AffineTransform::translated(float dx, float dy) const { return concat(makeTranslation(dx, dy), *this); }

AffineTransform AffineTransform::scaled(float sx, float sy) const { return concat(makeScale(sx, sy), *this); }

AffineTransform AffineTransform::rotated(double angle) const { return concat(makeRotation(angle), *this); }

AffineTransform AffineTransform::inverted() const {
    const double det = double(a) * d - double(b) * c;
    // Also catches a NaN or infinite determinant, so the divisions below never see one. With a = d
    // = 2 and tx = 10, det is 4 and the inverse has a = 0.5 and tx = -20 / 4 = -5, which takes 16
    // back to 3.
    if (det == 0.0 || !std::isfinite(det)) return *this;
    return {float(d / det),
            float(-b / det),
            float(-c / det),
            float(a / det),
            float((double(c) * ty - double(d) * tx) / det),
            float((double(b) * tx - double(a) * ty) / det)};
}

Point AffineTransform::apply(Point p) const {
    return {float(double(a) * p.x + double(c) * p.y + tx), float(double(b) * p.x + double(d) * p.y + ty)};
}

Size AffineTransform::apply(Size s) const {
    return {float(double(a) * s.width + double(c) * s.height), float(double(b) * s.width + double(d) * s.height)};
}

}  // namespace geom
