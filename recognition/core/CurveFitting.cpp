#include "recognition/core/CurveFitting.h"

#include <array>
#include <cmath>
#include <cstring>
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
constexpr float kAcceptedError = 60.0f;     // squared points: a deviation under about 7.75 points
constexpr float kIterationError = 3600.0f;  // squared points: worth a few Newton steps before splitting
constexpr int kMaxIterations = 4;

using Cubic = std::array<geom::Point, 4>;

// The fit spends nearly all its time evaluating cubics and summing the least-squares system, so those steps work
// on explicit vectors: x and y side by side, and two or four points per pass. Each lane does exactly the
// operations of the scalar formula, in the same order and precision, so the results are the same bit for bit.
// The explicit vectors also keep the compiler honest: when GCC 12 packs the scalar form of de Casteljau's
// construction into vectors by itself, it drops the rounding to single precision between the levels.
using Float2 = float __attribute__((vector_size(8)));
using Float4 = float __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

// The steps that evaluate curves are built twice on x86-64: for 256-bit vectors and for the baseline processor,
// the one to run chosen when the program loads. Elsewhere the compiler maps the vectors onto what there is.
// Clang makes multiversioned functions out of line by itself and refuses to be told so.
#if defined(__x86_64__) && defined(__clang__)
#define SKEMO_WIDE_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#elif defined(__x86_64__)
#define SKEMO_WIDE_VECTOR_CLONES [[gnu::target_clones("avx2", "default"), gnu::noinline]]
#else
#define SKEMO_WIDE_VECTOR_CLONES
#endif

// One Newton step towards the parameter of the curve point Q(u) nearest to P, given the numerator (Q − P)·Q′ and
// the denominator Q′·Q′ + (Q − P)·Q″.
inline float newtonStep(float u, float numerator, float denominator) {
    if (denominator == 0.0f) return u;
    const float next = u - numerator / denominator;
    // A step that runs away to infinity would poison the next fit; the parameter stays where it was.
    return std::isfinite(next) ? next : u;
}

// The least-squares system of the cubic along two end tangents, summed point by point in stroke order. The
// Bernstein weights, the products and the five sums are those of the scalar formulas, operation for operation:
// four points at a time side by side (one lane each) up to each point's five terms, which are then added to the
// sums one point after the other, so that the sums come out the same bit for bit.
class BezierSums {
public:
    BezierSums(geom::Point n1, geom::Point n2, geom::Point p0, geom::Point p3) : _n1(n1), _n2(n2), _p0(p0), _p3(p3) {}

    // Adds the points with the given parameters.
    void add(const float* u, const geom::Point* points, int count) {
        int i = 0;
        for (; i + 4 <= count; i += 4) addFour(u + i, points + i);
        for (; i < count; ++i) addOne(u[i], points[i]);
    }

    // The control point distances along the tangents, both 0 when the system is singular.
    std::array<float, 2> solve() const {
        const float c11 = _sums[0];
        const float c22 = _sums[1];
        const float c12 = _sums[2];
        const float x2 = _sums[3];
        const float det = c11 * c22 - c12 * c12;
        if (det == 0.0f) return {0.0f, 0.0f};
        return {(_x1 * c22 - x2 * c12) / det, (c11 * x2 - c12 * _x1) / det};
    }

private:
    static Float4 splat(float v) { return Float4{v, v, v, v}; }

    void addFour(const float* u, const geom::Point* points) {
        Float4 t;
        Float4 first;
        Float4 second;
        std::memcpy(&t, u, sizeof t);
        std::memcpy(&first, points, sizeof first);
        std::memcpy(&second, points + 2, sizeof second);
        const Float4 px = __builtin_shufflevector(first, second, 0, 2, 4, 6);
        const Float4 py = __builtin_shufflevector(first, second, 1, 3, 5, 7);

        const Float4 s = splat(1.0f) - t;
        const Float4 t3 = splat(3.0f) * t;
        const Float4 b0 = s * s * s;
        const Float4 b1 = t3 * s * s;
        const Float4 b2 = t3 * t * s;
        const Float4 b3 = t * t * t;
        const Float4 a1x = splat(_n1.x) * b1;
        const Float4 a1y = splat(_n1.y) * b1;
        const Float4 a2x = splat(_n2.x) * b2;
        const Float4 a2y = splat(_n2.y) * b2;
        const Float4 e01 = b0 + b1;
        const Float4 e23 = b2 + b3;
        const Float4 tmpx = px - (splat(_p0.x) * e01 + splat(_p3.x) * e23);
        const Float4 tmpy = py - (splat(_p0.y) * e01 + splat(_p3.y) * e23);
        const Float4 c11 = a1x * a1x + a1y * a1y;
        const Float4 c22 = a2x * a2x + a2y * a2y;
        const Float4 c12 = a1x * a2x + a1y * a2y;
        const Float4 x2 = a2x * tmpx + a2y * tmpy;
        const Float4 x1 = a1x * tmpx + a1y * tmpy;

        // One vector of terms per point, in the order of the sums, added point after point.
        const Float4 lowPair = __builtin_shufflevector(c11, c22, 0, 4, 1, 5);
        const Float4 lowMixed = __builtin_shufflevector(c12, x2, 0, 4, 1, 5);
        const Float4 highPair = __builtin_shufflevector(c11, c22, 2, 6, 3, 7);
        const Float4 highMixed = __builtin_shufflevector(c12, x2, 2, 6, 3, 7);
        _sums += __builtin_shufflevector(lowPair, lowMixed, 0, 1, 4, 5);
        _sums += __builtin_shufflevector(lowPair, lowMixed, 2, 3, 6, 7);
        _sums += __builtin_shufflevector(highPair, highMixed, 0, 1, 4, 5);
        _sums += __builtin_shufflevector(highPair, highMixed, 2, 3, 6, 7);
        _x1 += x1[0];
        _x1 += x1[1];
        _x1 += x1[2];
        _x1 += x1[3];
    }

    void addOne(float t, geom::Point p) {
        const float s = 1.0f - t;
        const float b0 = s * s * s;
        const float b1 = 3.0f * t * s * s;
        const float b2 = 3.0f * t * t * s;
        const float b3 = t * t * t;
        const geom::Point a1 = scale(_n1, b1);
        const geom::Point a2 = scale(_n2, b2);
        const geom::Point tmp = p - (scale(_p0, b0 + b1) + scale(_p3, b2 + b3));
        _sums += Float4{dot(a1, a1), dot(a2, a2), dot(a1, a2), dot(a2, tmp)};
        _x1 += dot(a1, tmp);
    }

    geom::Point _n1;
    geom::Point _n2;
    geom::Point _p0;
    geom::Point _p3;
    Float4 _sums{};  // C11, C22, C12, X2
    float _x1 = 0.0f;
};

// The offsets of a run's `count` points from the cubic at their parameters, written to `offsets`, and the largest
// squared offset of an interior point, with the index of the point where it is reached (the later one on a tie; a
// value that is not finite counts as infinitely large). Two points share each pass through the loop, side by side in
// four double lanes; on processors with 256-bit vectors that halves the instructions of the fit's most frequent step,
// and elsewhere the compiler splits the lanes into pairs. Either way each lane does the scalar formula's operations in
// order.
using Double4 = double __attribute__((vector_size(32)));

// Control points in double precision, each repeated for two points side by side.
template <size_t N>
struct PairCurve {
    std::array<Double4, N> v;
    explicit PairCurve(const std::array<geom::Point, N>& points) {
        for (size_t k = 0; k < N; ++k) v[k] = Double4{points[k].x, points[k].y, points[k].x, points[k].y};
    }
};

// The weights of two parameters side by side: the first point's in lanes 0 and 1, the second point's in 2 and 3.
struct PairWeights {
    Double4 w;  // 1 − u
    Double4 t;  // u
    PairWeights(float ua, float ub) {
        const double a = ua;
        const double b = ub;
        w = Double4{1.0 - a, 1.0 - a, 1.0 - b, 1.0 - b};
        t = Double4{a, a, b, b};
    }
    // (1 − u)·a + u·b, rounded to single precision.
    Float4 lerp(const Double4& a, const Double4& b) const { return __builtin_convertvector(w * a + t * b, Float4); }
};

SKEMO_WIDE_VECTOR_CLONES float measureOffsets(const Cubic& cubic, const float* u, const geom::Point* points,
                                              Float2* offsets, int count, int& worst) {
    const PairCurve<4> pair(cubic);
    const auto& v = pair.v;
    float maxError = 0.0f;
    worst = 1;
    // Only the interior points count: the curve passes through both end points.
    auto consider = [&](float error, int i) {
        if (i == 0 || i == count - 1) return;
        if (!(error <= std::numeric_limits<float>::max())) error = std::numeric_limits<float>::infinity();
        if (error >= maxError) {
            maxError = error;
            worst = i;
        }
    };
    // A run of odd length evaluates its last point twice, in both halves of the lanes.
    for (int i = 0; i < count; i += 2) {
        const int j = i + 1 < count ? i + 1 : i;
        const PairWeights k(u[i], u[j]);
        // The levels of de Casteljau's construction, each rounded to single precision and widened again.
        const Double4 a = __builtin_convertvector(k.lerp(v[0], v[1]), Double4);
        const Double4 b = __builtin_convertvector(k.lerp(v[1], v[2]), Double4);
        const Double4 c = __builtin_convertvector(k.lerp(v[2], v[3]), Double4);
        const Double4 ab = __builtin_convertvector(k.lerp(a, b), Double4);
        const Double4 bc = __builtin_convertvector(k.lerp(b, c), Double4);
        const Float4 d = k.lerp(ab, bc) - Float4{points[i].x, points[i].y, points[j].x, points[j].y};
        offsets[i] = Float2{d[0], d[1]};
        offsets[j] = Float2{d[2], d[3]};
        const Float4 squares = d * d;
        consider(squares[0] + squares[1], i);
        if (j != i) consider(squares[2] + squares[3], j);
    }
    return maxError;
}

// One Newton step for each of `count` parameters, given each point's offset from the curve and the control
// points of the curve's first and second derivative; two points side by side, like measureOffsets.
SKEMO_WIDE_VECTOR_CLONES void newtonSteps(const std::array<geom::Point, 3>& d1, const std::array<geom::Point, 2>& d2,
                                          const Float2* offsets, float* u, int count) {
    const PairCurve<3> q1(d1);
    const PairCurve<2> q2(d2);
    for (int i = 0; i < count; i += 2) {
        const int j = i + 1 < count ? i + 1 : i;
        const PairWeights k(u[i], u[j]);
        const Double4 a = __builtin_convertvector(k.lerp(q1.v[0], q1.v[1]), Double4);
        const Double4 b = __builtin_convertvector(k.lerp(q1.v[1], q1.v[2]), Double4);
        const Float4 first = k.lerp(a, b);
        const Float4 second = k.lerp(q2.v[0], q2.v[1]);
        const Float4 diff{offsets[i][0], offsets[i][1], offsets[j][0], offsets[j][1]};
        const Float4 slope = diff * first;
        const Float4 speed = first * first;
        const Float4 bend = diff * second;
        const float next = newtonStep(u[i], slope[0] + slope[1], (speed[0] + speed[1]) + (bend[0] + bend[1]));
        u[j] = newtonStep(u[j], slope[2] + slope[3], (speed[2] + speed[3]) + (bend[2] + bend[3]));
        u[i] = next;
    }
}

class CurveFitter {
public:
    CurveFitter(std::span<const geom::Point> points, int first, int last)
        : _p(points),
          _origin(first),
          _u(size_t(last - first + 1)),
          _step(_u.size()),
          _lengths(_u.size()),
          _offset(_u.size()) {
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
    float& length(int i) { return _lengths[size_t(i - _origin)]; }
    Float2& offset(int i) { return _offset[size_t(i - _origin)]; }

    void emit(const Cubic& c) { _out.push_back(gfx::PathElement::cubic(c[1], c[2], c[3])); }

    // Emits a curve and answers true when the run fits; otherwise answers false with the split point.
    bool fitRun(int first, int last, geom::Point t1, geom::Point t2, int& split) {
        if (last - first == 1) {
            const float dist = distance(at(last), at(first)) / 3.0f;
            emit({at(first), at(first) + withLength(t1, dist), at(last) + withLength(t2, dist), at(last)});
            return true;
        }
        const geom::Point n1 = normalized(t1);
        const geom::Point n2 = normalized(t2);
        chordLengthParameterize(first, last);
        BezierSums sums(n1, n2, at(first), at(last));
        sums.add(&u(first), &_p[size_t(first)], last - first + 1);
        Cubic cubic = bezier(first, last, t1, t2, sums);
        float error = computeMaxError(first, last, cubic, split);
        if (error < kAcceptedError) {
            emit(cubic);
            return true;
        }
        if (error < kIterationError) {
            for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
                const std::array<geom::Point, 3> d1{scale(cubic[1] - cubic[0], 3.0f), scale(cubic[2] - cubic[1], 3.0f),
                                                    scale(cubic[3] - cubic[2], 3.0f)};
                const std::array<geom::Point, 2> d2{scale(d1[1] - d1[0], 2.0f), scale(d1[2] - d1[1], 2.0f)};
                // The points' offsets from the curve were found by the error measurement just before.
                newtonSteps(d1, d2, &offset(first), &u(first), last - first + 1);
                BezierSums next(n1, n2, at(first), at(last));
                next.add(&u(first), &_p[size_t(first)], last - first + 1);
                cubic = bezier(first, last, t1, t2, next);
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
        // The distances along the polyline are summed from the run's first point. The first half of a split run
        // starts where the run started, so the sums that the run left behind serve it unchanged.
        if (_lengthsFrom != first || _lengthsUntil < last) {
            _lengths[size_t(first - _origin)] = 0.0f;
            for (int i = first + 1; i <= last; ++i) length(i) = length(i - 1) + _step[size_t(i - _origin)];
            _lengthsFrom = first;
            _lengthsUntil = last;
        }
        u(first) = 0.0f;
        const float total = length(last);
        if (total == 0.0f) {
            const auto steps = static_cast<float>(last - first);
            for (int i = first + 1; i <= last; ++i) u(i) = static_cast<float>(i - first) / steps;
            return;
        }
        // Four quotients at a time; a vector division rounds each lane like the scalar one.
        int i = first + 1;
        const Float4 divisor{total, total, total, total};
        for (; i + 4 <= last + 1; i += 4) {
            Float4 lengths;
            std::memcpy(&lengths, &length(i), sizeof lengths);
            const Float4 quotients = lengths / divisor;
            std::memcpy(&u(i), &quotients, sizeof quotients);
        }
        for (; i <= last; ++i) u(i) = length(i) / total;
    }

    // The cubic from the summed system of the run's points at their current parameters.
    Cubic bezier(int first, int last, geom::Point t1, geom::Point t2, const BezierSums& sums) const {
        const geom::Point p0 = at(first);
        const geom::Point p3 = at(last);
        auto [alpha1, alpha2] = sums.solve();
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
        int worst = 1;
        const float maxError =
            measureOffsets(cubic, &u(first), &_p[size_t(first)], &offset(first), last - first + 1, worst);
        split = first + worst;
        return maxError;
    }

    std::span<const geom::Point> _p;
    int _origin;
    std::vector<float> _u;
    std::vector<float> _step;  // |p[i] − p[i − 1]|, indexed like _u
    // The distance along the polyline from point _lengthsFrom, valid up to point _lengthsUntil.
    std::vector<float> _lengths;
    int _lengthsFrom = -1;
    int _lengthsUntil = -1;
    // The curve at each interior point's parameter minus the point, as the last error measurement found it;
    // the Newton step that follows it starts from the same values.
    std::vector<Float2> _offset;
    Outline _out;
};

}  // namespace

void RestartPath(Outline& path, float x, float y) {
    path.clear();
    path.push_back(gfx::PathElement::move({x, y}));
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
    path.push_back(gfx::PathElement::cubic({cx + a, cy + kb}, {cx + ka, cy + b}, {cx, cy + b}));
    path.push_back(gfx::PathElement::cubic({cx - ka, cy + b}, {cx - a, cy + kb}, {cx - a, cy}));
    path.push_back(gfx::PathElement::cubic({cx - a, cy - kb}, {cx - ka, cy - b}, {cx, cy - b}));
    path.push_back(gfx::PathElement::cubic({cx + ka, cy - b}, {cx + a, cy - kb}, {cx + a, cy}));
    if (data.r == 0.0f) return;

    const double cosR = std::cos(double(data.r));
    const double sinR = std::sin(double(data.r));
    const geom::Point center{cx, cy};
    for (size_t e = firstRotated; e < path.size(); ++e) {
        gfx::PathElement& element = path[e];
        for (int k = 0; k < element.pointCount(); ++k) {
            geom::Point& p = element.points[size_t(k)];
            p = strokemath::rotated(p - center, cosR, sinR) + center;
        }
    }
}

void AppendPrimitive(Outline& path, std::span<const geom::Point> points, int first, int last, int kind) {
    if (kind == PrimitiveLine) {
        path.push_back(gfx::PathElement::line(points[size_t(last)]));
    } else if (kind == PrimitiveFittedCurve) {
        Outline curves = FitCurve(points, first, last);
        path.insert(path.end(), curves.begin(), curves.end());
    }
}

Outline FitCurve(std::span<const geom::Point> points, int first, int last) {
    if (first >= last) {
        const geom::Point p = points[size_t(first)];
        return {gfx::PathElement::cubic(p, p, p)};
    }
    const geom::Point t1 = normalized(points[size_t(first + 1)] - points[size_t(first)]);
    const geom::Point t2 = normalized(points[size_t(last - 1)] - points[size_t(last)]);
    return CurveFitter(points, first, last).fit(first, last, t1, t2);
}

}  // namespace skemo
