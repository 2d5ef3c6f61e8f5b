// How long one stroke takes to recognise, for the shapes people draw most, at stroke lengths from a quick flick
// to a long scribble. The goal is a 200-point stroke in well under 50 µs.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "recognition/core/CurveFitting.h"
#include "recognition/core/ZNShapeRecognition.h"

namespace {

using geom::Point;

// A small deterministic jitter in [−amplitude, amplitude], so every run sees the same strokes.
class Jitter {
public:
    explicit Jitter(float amplitude) : _amplitude(amplitude) {}
    float operator()() {
        _state = _state * 6364136223846793005ull + 1442695040888963407ull;
        return _amplitude * (float(_state >> 40) / float(1 << 24) * 2.0f - 1.0f);
    }

private:
    float _amplitude;
    std::uint64_t _state = 0x2545F4914F6CDD1Dull;
};

// The editor keeps a stroke's points at least 8 apart, so a stroke of n points is about 9·n long; the shapes
// grow with n to keep that spacing.
constexpr float kSpacing = 9.0f;

// A hand-drawn circle of n points that stops a little short of its start: 0.15 rad short, but never more than 60
// points, so that even the largest circle ends within the closing distance of 80 and is recognised as a circle
// (a gap that grew with the radius made the 1000-point circle an open free curve).
std::vector<Point> circle(int n) {
    Jitter jitter(1.5f);
    const float radius = kSpacing * float(n) / float(2 * std::numbers::pi);
    const double gap = std::min(0.15, 60.0 / radius);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        const double a = 0.3 + (2 * std::numbers::pi - gap) * i / (n - 1);
        const float r = radius + jitter();
        points.push_back({400 + r * float(std::cos(a)), 300 + r * float(std::sin(a))});
    }
    return points;
}

// A hand-drawn rectangle of n points, evenly spread along its outline, ending just short of its first corner.
std::vector<Point> rectangle(int n) {
    Jitter jitter(1.5f);
    const float k = kSpacing * float(n) / 1280.0f;  // the outline below is about 1280 long
    const Point corners[] = {{100, 100},
                             {100 + 400 * k, 100 + 4 * k},
                             {100 + 397 * k, 100 + 240 * k},
                             {100 - 2 * k, 100 + 236 * k},
                             {100, 100 + 12 * k}};
    std::vector<float> sides;
    float total = 0;
    for (int s = 0; s < 4; ++s) {
        const Point d = corners[s + 1] - corners[s];
        sides.push_back(std::hypot(d.x, d.y));
        total += sides.back();
    }
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        float at = total * float(i) / float(n - 1);
        int s = 0;
        while (s < 3 && at > sides[size_t(s)]) at -= sides[size_t(s++)];
        const float t = at / sides[size_t(s)];
        const Point a = corners[s], b = corners[s + 1];
        points.push_back({a.x + (b.x - a.x) * t + jitter(), a.y + (b.y - a.y) * t + jitter()});
    }
    return points;
}

// A wandering open scribble of n points with noise: the free curve, whose fit is the expensive part.
std::vector<Point> scribble(int n) {
    Jitter jitter(2.0f);
    std::vector<Point> points;
    double x = 100, y = 300, heading = 0;
    for (int i = 0; i < n; ++i) {
        points.push_back({float(x) + jitter(), float(y) + jitter()});
        heading += 0.35 * std::sin(0.11 * i) + 0.05;
        x += kSpacing * std::cos(heading);
        y += kSpacing * std::sin(heading);
    }
    return points;
}

template <std::vector<Point> (*Make)(int)>
void recognize(benchmark::State& state) {
    const std::vector<Point> drawn = Make(int(state.range(0)));
    std::vector<Point> points = drawn;
    skemo::ZNShapeRecognition engine;
    std::uint32_t type = 0;
    for (auto _ : state) {
        points = drawn;  // the engine changes the stroke in place
        skemo::ZNGeomShape shape = engine.Recognize(points, {}, 1, true);
        type = shape.type;
        benchmark::DoNotOptimize(shape.elements.data());
        skemo::ZNShapeRecognition::FreeGeomShape(shape);
    }
    state.counters["type"] = type;
}

void fitCurve(benchmark::State& state) {
    const std::vector<Point> points = scribble(int(state.range(0)));
    std::size_t cubics = 0;
    for (auto _ : state) {
        const skemo::Outline curves = skemo::FitCurve(points, 0, int(points.size()) - 1);
        cubics = curves.size();
        benchmark::DoNotOptimize(curves.data());
    }
    state.counters["cubics"] = double(cubics);
}

// A fixed set of hand-drawn-like open curves of 200 points: the pen's heading wanders with a random walk of its
// own turning speed, the pen speeds up and slows down, and the points shake a little, so that the set holds the
// gentle arcs and the tight wiggles whose fits take longest.
std::vector<std::vector<Point>> longFreeCurves() {
    std::vector<std::vector<Point>> curves;
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto unit = [&state] {  // uniform in [-1, 1)
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return float(state >> 40) / float(1 << 23) - 1.0f;
    };
    for (int c = 0; c < 300; ++c) {
        const float shake = 0.5f + 1.5f * (unit() + 1.0f);
        const float wander = 0.02f + 0.06f * (unit() + 1.0f);
        double x = 200, y = 300, heading = 3.0 * unit(), turning = 0;
        std::vector<Point> points;
        for (int i = 0; i < 200; ++i) {
            points.push_back({float(x) + shake * unit(), float(y) + shake * unit()});
            turning = 0.9 * turning + wander * unit();
            heading += turning;
            const double step = kSpacing * (1.0 + 0.4 * std::sin(0.07 * i + c));
            x += step * std::cos(heading);
            y += step * std::sin(heading);
        }
        curves.push_back(std::move(points));
    }
    return curves;
}

// Every curve of the set recognised once an iteration; each curve's time is its fastest over the iterations,
// which leaves out what a loaded machine adds, and the counters give the median, the 95th percentile and the
// worst of those times over the set, in microseconds.
void recognizeLongFreeCurves(benchmark::State& state) {
    const auto curves = longFreeCurves();
    std::vector<double> fastest(curves.size(), 1e30);
    skemo::ZNShapeRecognition engine;
    std::vector<Point> points;
    std::size_t free = 0;
    for (auto _ : state) {
        free = 0;
        for (std::size_t c = 0; c < curves.size(); ++c) {
            points = curves[c];
            const auto start = std::chrono::steady_clock::now();
            skemo::ZNGeomShape shape = engine.Recognize(points, {}, 1, true);
            benchmark::DoNotOptimize(shape.elements.data());
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            free += shape.type == skemo::ShapeTypeFreeCurve;
            skemo::ZNShapeRecognition::FreeGeomShape(shape);
            fastest[c] = std::min(fastest[c], took.count());
        }
    }
    std::sort(fastest.begin(), fastest.end());
    auto at = [&](double share) {
        return fastest[std::min(fastest.size() - 1, std::size_t(share * static_cast<double>(fastest.size())))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p95_us"] = at(0.95);
    state.counters["worst_us"] = fastest.back();
    state.counters["free_curves"] = double(free);
}

}  // namespace

BENCHMARK(recognizeLongFreeCurves)->Name("Recognize/longFreeCurves200")->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(recognize<circle>)->Name("Recognize/circle")->Arg(10)->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(recognize<rectangle>)->Name("Recognize/rectangle")->Arg(10)->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(recognize<scribble>)->Name("Recognize/freeCurve")->Arg(10)->Arg(50)->Arg(200)->Arg(1000);
BENCHMARK(fitCurve)->Name("FitCurve/freeCurve")->Arg(10)->Arg(50)->Arg(200)->Arg(1000);
