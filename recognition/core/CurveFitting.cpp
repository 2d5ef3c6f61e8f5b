#include "recognition/core/CurveFitting.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "recognition/core/StrokeMath.h"

namespace skemo {

namespace {

using strokemath::distance;
using strokemath::dot;
using strokemath::normalized;
using strokemath::scale;
using strokemath::withLength;

constexpr float kKappa = 0.5522847f;
constexpr float kAcceptedError = 60.0f;      // squared points: a deviation under about 7.75 points
constexpr float kIterationError = 3600.0f;   // squared points: worth a few Newton steps before splitting
constexpr int kMaxIterations = 4;

using Cubic = std::array<geom::Point, 4>;

// Points of Bézier curves by de Casteljau's construction: every level is a single-precision point, interpolated
// with the weight 1 − u in double precision. Written out per degree, because the fit spends most of its time here.
struct Weights {
    double w;  // 1 − u
    double t;  // u
    explicit Weights(float u) : w(1.0 - double(u)), t(u) {}
    geom::Point lerp(geom::Point a, geom::Point b) const {
        return {static_cast<float>(w * a.x + t * b.x), static_cast<float>(w * a.y + t * b.y)};
    }
};

inline geom::Point evaluateCubic(const std::array<geom::Point, 4>& v, const Weights& k) {
    const geom::Point a = k.lerp(v[0], v[1]);
    const geom::Point b = k.lerp(v[1], v[2]);
    const geom::Point c = k.lerp(v[2], v[3]);
    return k.lerp(k.lerp(a, b), k.lerp(b, c));
}

inline geom::Point evaluateQuadratic(const std::array<geom::Point, 3>& v, const Weights& k) {
    return k.lerp(k.lerp(v[0], v[1]), k.lerp(v[1], v[2]));
}

// One Newton step towards the parameter of the curve point nearest to p. `q1` and `q2` are the control points of
// the first and second derivative.
float newtonRaphsonRootFind(const Cubic& q, const std::array<geom::Point, 3>& q1, const std::array<geom::Point, 2>& q2,
                            geom::Point p, float u) {
    const Weights k(u);
    const geom::Point qu = evaluateCubic(q, k);
    const geom::Point q1u = evaluateQuadratic(q1, k);
    const geom::Point q2u = k.lerp(q2[0], q2[1]);
    const geom::Point diff = qu - p;
    const float numerator = dot(diff, q1u);
    const float denominator = dot(q1u, q1u) + dot(diff, q2u);
    if (denominator == 0.0f) return u;
    const float next = u - numerator / denominator;
    // A step that runs away to infinity would poison the next fit; the parameter stays where it was.
    return std::isfinite(next) ? next : u;
}

class CurveFitter {
public:
    CurveFitter(std::span<const geom::Point> points, int first, int last)
        : _p(points), _origin(first), _u(size_t(last - first + 1)), _step(_u.size()) {
        // Every run measures the same distances between neighbours; they are taken once.
        for (int i = first + 1; i <= last; ++i) _step[size_t(i - first)] = distance(at(i), at(i - 1));
    }

    // Fits the run first…last. Runs that fit badly are split, and their halves wait on a stack (second half
    // below the first), so the curves come out in stroke order however deep the splitting goes.
    Outline fit(int first, int last, geom::Point t1, geom::Point t2) {
        struct Run {
            int first;
            int last;
            geom::Point t1;
            geom::Point t2;
        };
        std::vector<Run> pending{{first, last, t1, t2}};
        while (!pending.empty()) {
            const Run run = pending.back();
            pending.pop_back();
            int split = 0;
            if (fitRun(run.first, run.last, run.t1, run.t2, split)) continue;
            const geom::Point before = at(split - 1) - at(split);
            const geom::Point after = at(split) - at(split + 1);
            const geom::Point center = normalized(scale(before + after, 0.5f));
            pending.push_back({split, run.last, {-center.x, -center.y}, run.t2});
            pending.push_back({run.first, split, run.t1, center});
        }
        return std::move(_out);
    }

private:
    geom::Point at(int i) const { return _p[size_t(i)]; }
    float& u(int i) { return _u[size_t(i - _origin)]; }

    void emit(const Cubic& c) { _out.push_back(PathElement::cubic(c[1], c[2], c[3])); }

    // Emits a curve and answers true when the run fits; otherwise answers false with the split point.
    bool fitRun(int first, int last, geom::Point t1, geom::Point t2, int& split) {
        if (last - first == 1) {
            const float dist = distance(at(last), at(first)) / 3.0f;
            emit({at(first), at(first) + withLength(t1, dist), at(last) + withLength(t2, dist), at(last)});
            return true;
        }
        chordLengthParameterize(first, last);
        Cubic cubic = generateBezier(first, last, t1, t2);
        float error = computeMaxError(first, last, cubic, split);
        if (error < kAcceptedError) {
            emit(cubic);
            return true;
        }
        if (error < kIterationError) {
            for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
                const std::array<geom::Point, 3> q1{scale(cubic[1] - cubic[0], 3.0f), scale(cubic[2] - cubic[1], 3.0f),
                                                    scale(cubic[3] - cubic[2], 3.0f)};
                const std::array<geom::Point, 2> q2{scale(q1[1] - q1[0], 2.0f), scale(q1[2] - q1[1], 2.0f)};
                for (int i = first; i <= last; ++i) u(i) = newtonRaphsonRootFind(cubic, q1, q2, at(i), u(i));
                cubic = generateBezier(first, last, t1, t2);
                error = computeMaxError(first, last, cubic, split);
                if (error < kAcceptedError) {
                    emit(cubic);
                    return true;
                }
            }
        }
        return false;
    }

    // Parameters proportional to the distance along the polyline. Points that all coincide have no length to
    // measure; they are spread evenly instead of being divided by zero.
    void chordLengthParameterize(int first, int last) {
        u(first) = 0.0f;
        for (int i = first + 1; i <= last; ++i) u(i) = u(i - 1) + _step[size_t(i - _origin)];
        const float total = u(last);
        const auto steps = static_cast<float>(last - first);
        for (int i = first + 1; i <= last; ++i) {
            u(i) = total == 0.0f ? static_cast<float>(i - first) / steps : u(i) / total;
        }
    }

    Cubic generateBezier(int first, int last, geom::Point t1, geom::Point t2) {
        const geom::Point n1 = normalized(t1);
        const geom::Point n2 = normalized(t2);
        const geom::Point p0 = at(first);
        const geom::Point p3 = at(last);
        float c11 = 0.0f, c12 = 0.0f, c22 = 0.0f, x1 = 0.0f, x2 = 0.0f;
        for (int i = first; i <= last; ++i) {
            const float t = u(i);
            const float s = 1.0f - t;
            const float b0 = s * s * s;
            const float b1 = 3.0f * t * s * s;
            const float b2 = 3.0f * t * t * s;
            const float b3 = t * t * t;
            const geom::Point a1 = scale(n1, b1);
            const geom::Point a2 = scale(n2, b2);
            const geom::Point tmp = at(i) - (scale(p0, b0 + b1) + scale(p3, b2 + b3));
            c11 += dot(a1, a1);
            c12 += dot(a1, a2);
            c22 += dot(a2, a2);
            x1 += dot(a1, tmp);
            x2 += dot(a2, tmp);
        }
        const float det = c11 * c22 - c12 * c12;
        float alpha1 = det == 0.0f ? 0.0f : (x1 * c22 - x2 * c12) / det;
        float alpha2 = det == 0.0f ? 0.0f : (c11 * x2 - c12 * x1) / det;
        const float seg = distance(p3, p0);
        const double epsilon = 1.0e-6 * double(seg);
        // Control points behind their end points, or a nearly singular system, give the classic fallback of a
        // third of the chord along each tangent.
        if (alpha1 < epsilon || alpha2 < epsilon || !std::isfinite(alpha1) || !std::isfinite(alpha2)) {
            alpha1 = alpha2 = seg / 3.0f;
        }
        return {p0, p0 + withLength(t1, alpha1), p3 + withLength(t2, alpha2), p3};
    }

    // The largest squared distance of an interior point from the curve at its parameter; `split` is where it is
    // reached, the later point on a tie. A distance that is not finite counts as infinitely bad.
    float computeMaxError(int first, int last, const Cubic& cubic, int& split) {
        float maxError = 0.0f;
        split = first + 1;
        for (int i = first + 1; i < last; ++i) {
            const geom::Point d = evaluateCubic(cubic, Weights(u(i))) - at(i);
            float error = dot(d, d);
            if (!std::isfinite(error)) error = std::numeric_limits<float>::infinity();
            if (error >= maxError) {
                maxError = error;
                split = i;
            }
        }
        return maxError;
    }

    std::span<const geom::Point> _p;
    int _origin;
    std::vector<float> _u;
    std::vector<float> _step;  // |p[i] − p[i − 1]|, indexed like _u
    Outline _out;
};

}  // namespace

void RestartPath(Outline& path, float x, float y) {
    path.clear();
    path.push_back(PathElement::move({x, y}));
}

void AppendPrimitive(Outline& path, const ConicParameters& data, int kind) {
    if (kind != PrimitiveCircle && kind != PrimitiveEllipse) return;
    const float cx = data.cx;
    const float cy = data.cy;
    const float ka = kKappa * data.a;
    const float kb = kKappa * data.b;
    const float a = data.a;
    const float b = data.b;
    const size_t firstRotated = path.empty() ? 0 : path.size() - 1;
    path.push_back(PathElement::cubic({cx + a, cy + kb}, {cx + ka, cy + b}, {cx, cy + b}));
    path.push_back(PathElement::cubic({cx - ka, cy + b}, {cx - a, cy + kb}, {cx - a, cy}));
    path.push_back(PathElement::cubic({cx - a, cy - kb}, {cx - ka, cy - b}, {cx, cy - b}));
    path.push_back(PathElement::cubic({cx + ka, cy - b}, {cx + a, cy - kb}, {cx + a, cy}));
    if (data.r == 0.0f) return;

    const double cosR = std::cos(double(data.r));
    const double sinR = std::sin(double(data.r));
    const geom::Point center{cx, cy};
    for (size_t e = firstRotated; e < path.size(); ++e) {
        PathElement& element = path[e];
        for (int k = 0; k < element.pointCount(); ++k) {
            geom::Point& p = element.points[size_t(k)];
            p = strokemath::rotated(p - center, cosR, sinR) + center;
        }
    }
}

void AppendPrimitive(Outline& path, std::span<const geom::Point> points, int first, int last, int kind) {
    if (kind == PrimitiveLine) {
        path.push_back(PathElement::line(points[size_t(last)]));
    } else if (kind == PrimitiveFittedCurve) {
        Outline curves = FitCurve(points, first, last);
        path.insert(path.end(), curves.begin(), curves.end());
    }
}

Outline FitCurve(std::span<const geom::Point> points, int first, int last) {
    if (first >= last) {
        const geom::Point p = points[size_t(first)];
        return {PathElement::cubic(p, p, p)};
    }
    const geom::Point t1 = normalized(points[size_t(first + 1)] - points[size_t(first)]);
    const geom::Point t2 = normalized(points[size_t(last - 1)] - points[size_t(last)]);
    return CurveFitter(points, first, last).fit(first, last, t1, t2);
}

}  // namespace skemo
