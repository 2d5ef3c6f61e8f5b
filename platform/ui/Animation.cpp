/*
 * Works out what an animation shows at a given moment. valueAt takes the seconds since the begin,
 * has progressAt turn them into an eased fraction, and blends the two ends according to the type
 * they hold. The begin offset, repeat count, autoreverse flag and fill mode have no part in this
 * arithmetic, so the elapsed time passed in must already account for them.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The eased time of a cubic Bézier timing curve through (0, 0), (x1, y1), (x2, y2), (1, 1): finds the curve
// parameter whose x is `x` by bisection (the curve's x is monotonic for these control points) and answers its y.
double bezierEase(double x, double x1, double y1, double x2, double y2) {
    auto coord = [](double t, double p1, double p2) {
        const double u = 1.0 - t;
        return 3.0 * u * u * t * p1 + 3.0 * u * t * t * p2 + t * t * t;
    };
    double lo = 0.0, hi = 1.0, t = x;
    // Forty halvings leave an interval of 2^-40, finer than the float values the result is blended
    // into. The ends 0 and 1 are therefore approached very closely rather than hit exactly.
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2.0;
        if (coord(t, x1, x2) < x)
            lo = t;
        else
            hi = t;
    }
    return coord(t, y1, y2);
}

float lerp(float a, float b, double p) { return static_cast<float>(a + (b - a) * p); }

geom::AffineTransform lerpTransform(const geom::AffineTransform& a, const geom::AffineTransform& b, double p) {
    // Transforms are interpolated as uniform scale, rotation and translation, so that a turn keeps its size on
    // the way instead of shrinking through the middle as a component-wise blend would.
    const double sa = std::hypot(a.a, a.b), sb = std::hypot(b.a, b.b);
    double ra = std::atan2(a.b, a.a), rb = std::atan2(b.b, b.a);
    // Turns the shorter way round. From -170 to 170 degrees the raw difference is 340, so the end
    // becomes -190 and the turn is 20 degrees backwards; the next line does the same for the other
    // direction.
    if (rb - ra > M_PI) rb -= 2.0 * M_PI;
    if (ra - rb > M_PI) rb += 2.0 * M_PI;
    const double s = sa + (sb - sa) * p, r = ra + (rb - ra) * p;
    geom::AffineTransform t;
    t.a = static_cast<float>(s * std::cos(r));
    t.b = static_cast<float>(s * std::sin(r));
    // Scale and angle were read from a and b alone, so c and d are rebuilt from them and the ends'
    // own c and d do not enter the result.
    t.c = -t.b;
    t.d = t.a;
    t.tx = lerp(a.tx, b.tx, p);
    t.ty = lerp(a.ty, b.ty, p);
    return t;
}

}  // namespace

std::shared_ptr<Animation> Animation::property(std::string keyPath, AnimationValue from, AnimationValue to,
                                               double duration) {
    auto a = std::make_shared<Animation>();
    a->_kind = Kind::Property;
    a->_keyPath = std::move(keyPath);
    a->_from = std::move(from);
    a->_to = std::move(to);
    a->_duration = duration;
    return a;
}

std::shared_ptr<Animation> Animation::transition(TransitionType type, TransitionSubtype subtype, double duration) {
    auto a = std::make_shared<Animation>();
    a->_kind = Kind::Transition;
    a->_keyPath = "transition";
    a->_type = type;
    a->_subtype = subtype;
    a->_duration = duration;
    return a;
}

double Animation::progressAt(double elapsed) const {
    // Without a positive duration the progress jumps from 0 to 1 at the begin, which also keeps
    // the division below from dividing by zero.
    if (_duration <= 0.0) return elapsed >= 0.0 ? 1.0 : 0.0;
    const double x = std::clamp(elapsed / _duration, 0.0, 1.0);
    switch (_timing) {
        case TimingFunction::Linear:
            return x;
        case TimingFunction::EaseIn:
            return bezierEase(x, 0.42, 0.0, 1.0, 1.0);
        case TimingFunction::EaseOut:
            return bezierEase(x, 0.0, 0.0, 0.58, 1.0);
        case TimingFunction::EaseInEaseOut:
            return bezierEase(x, 0.42, 0.0, 0.58, 1.0);
    }
    return x;
}

AnimationValue Animation::valueAt(double elapsed) const {
    // Ends of different types cannot be blended, so the end value shows at once. A transition
    // leaves here too, with the empty value its factory left in place.
    if (_kind != Kind::Property || _from.index() != _to.index()) return _to;
    const double p = progressAt(elapsed);
    if (auto* f = std::get_if<float>(&_from)) return lerp(*f, std::get<float>(_to), p);
    if (auto* pt = std::get_if<geom::Point>(&_from)) {
        const auto& q = std::get<geom::Point>(_to);
        return geom::Point(lerp(pt->x, q.x, p), lerp(pt->y, q.y, p));
    }
    if (auto* s = std::get_if<geom::Size>(&_from)) {
        const auto& q = std::get<geom::Size>(_to);
        return geom::Size(lerp(s->width, q.width, p), lerp(s->height, q.height, p));
    }
    if (auto* r = std::get_if<geom::Rect>(&_from)) {
        const auto& q = std::get<geom::Rect>(_to);
        return geom::Rect(lerp(r->origin.x, q.origin.x, p), lerp(r->origin.y, q.origin.y, p),
                          lerp(r->size.width, q.size.width, p), lerp(r->size.height, q.size.height, p));
    }
    if (auto* t = std::get_if<geom::AffineTransform>(&_from)) {
        return lerpTransform(*t, std::get<geom::AffineTransform>(_to), p);
    }
    return _to;
}

}  // namespace ui
