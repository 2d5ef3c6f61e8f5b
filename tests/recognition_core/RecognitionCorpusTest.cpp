// The engine's exact output over a generated corpus of a few thousand strokes: closed and open shapes, scribbles,
// spirals, zigzags and degenerate strokes, at several noise levels and point counts from 1 to 1000, with repeated
// points, snapped coordinates and timed pauses. Every result is written out bit for bit and the text is hashed;
// the hash below was recorded from the engine as it stood before any speed work. The engine's thresholds are sharp
// and its precision rules deliberate, so a change that reorders float operations can move a result across a
// threshold; this test catches every such change, however small.
//
// To see what changed, set SKEMO_CORPUS_DUMP to a file name: the test writes the full text there, one stroke a
// line, for a diff against the text of the engine before the change.
//
// The digest is that of x86-64 Debian 12 (GCC 12, glibc 2.36), in every build type. The engine's arc tangents,
// sines and cosines come from the C library, so another C library may differ in a last bit and move the digest
// without any change to the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "recognition/core/ZNShapeRecognition.h"

using geom::Point;

namespace {

constexpr int kStrokes = 3000;
constexpr std::uint64_t kExpectedDigest = 0xdf058b7a3b64a0d4ull;

// A fixed random sequence (splitmix64), the same on every machine and library version.
class Random {
public:
    explicit Random(std::uint64_t seed) : _state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return double(next() >> 11) * 0x1.0p-53; }
    double between(double low, double high) { return low + (high - low) * unit(); }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t _state;
};

struct Stroke {
    std::vector<Point> points;
    std::vector<double> times;
    int mode = 1;
    bool recognition = true;
};

// Point counts: a share of very short strokes, the rest spread evenly on a log scale up to 1000.
int pointCount(Random& random) {
    if (random.chance(0.12)) return 1 + random.below(10);
    return int(std::lround(std::exp(random.between(std::log(10.0), std::log(1000.0)))));
}

// `n` points along the outline of the polygon through `corners`, spaced by length, ending on the last corner.
std::vector<Point> alongPolyline(const std::vector<Point>& corners, int n) {
    std::vector<double> lengths;
    double total = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        lengths.push_back(std::hypot(double(corners[i].x - corners[i - 1].x), double(corners[i].y - corners[i - 1].y)));
        total += lengths.back();
    }
    std::vector<Point> out;
    for (int i = 0; i < n; ++i) {
        double at = n == 1 ? 0 : total * i / (n - 1);
        size_t s = 0;
        while (s + 1 < lengths.size() && at > lengths[s]) at -= lengths[s++];
        const double t = lengths[s] == 0 ? 0 : std::min(1.0, at / lengths[s]);
        const Point a = corners[s];
        const Point b = corners[s + 1];
        out.push_back({float(a.x + (b.x - a.x) * t), float(a.y + (b.y - a.y) * t)});
    }
    return out;
}

std::vector<Point> shapePoints(Random& random, int n) {
    const double size = std::exp(random.between(std::log(15.0), std::log(600.0)));
    const double cx = random.between(0, 1000);
    const double cy = random.between(0, 800);
    const double turn = random.between(-std::numbers::pi, std::numbers::pi);
    std::vector<Point> out;
    switch (random.below(11)) {
        case 0:  // circle, ellipse or arc, closing short of, onto or past its start
        case 1: {
            const double b = random.chance(0.5) ? size : size * random.between(0.2, 1.0);
            const double start = random.between(0, 2 * std::numbers::pi);
            const double sweep = random.chance(0.75) ? random.between(1.7, 2.1) * std::numbers::pi
                                                     : random.between(0.2, 1.6) * std::numbers::pi;
            for (int i = 0; i < n; ++i) {
                const double a = start + sweep * (n == 1 ? 0 : double(i) / (n - 1));
                const double x = size * std::cos(a);
                const double y = b * std::sin(a);
                out.push_back({float(cx + x * std::cos(turn) - y * std::sin(turn)),
                               float(cy + x * std::sin(turn) + y * std::cos(turn))});
            }
            break;
        }
        case 2:  // closed polygon of 3 to 8 corners, regular or irregular
        case 3: {
            const int k = 3 + random.below(6);
            const bool regular = random.chance(0.5);
            std::vector<Point> corners;
            for (int i = 0; i <= k; ++i) {
                const double a = turn + 2 * std::numbers::pi * (i % k) / k + (regular ? 0 : random.between(-0.3, 0.3));
                const double r = regular ? size : size * random.between(0.6, 1.3);
                corners.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
            }
            if (!regular) corners.back() = corners.front();
            if (random.chance(0.3))
                corners.back() = {corners.back().x + float(random.between(-40, 40)),
                                  corners.back().y + float(random.between(-40, 40))};
            out = alongPolyline(corners, n);
            break;
        }
        case 4: {  // rectangle or square, nearly axis-aligned or turned
            const double w = size;
            const double h = random.chance(0.4) ? size * random.between(0.9, 1.1) : size * random.between(0.3, 0.9);
            const double t = random.chance(0.6) ? random.between(-0.3, 0.3) : turn;
            std::vector<Point> corners;
            const double xs[] = {0, w, w, 0, 0};
            const double ys[] = {0, 0, h, h, 0};
            for (int i = 0; i < 5; ++i) {
                corners.push_back({float(cx + xs[i] * std::cos(t) - ys[i] * std::sin(t)),
                                   float(cy + xs[i] * std::sin(t) + ys[i] * std::cos(t))});
            }
            out = alongPolyline(corners, n);
            break;
        }
        case 5: {  // line
            out = alongPolyline(
                {{float(cx), float(cy)}, {float(cx + size * std::cos(turn)), float(cy + size * std::sin(turn))}}, n);
            break;
        }
        case 6: {  // open polyline of 2 to 5 straight pieces
            std::vector<Point> corners{{float(cx), float(cy)}};
            double heading = turn;
            for (int i = 0, k = 2 + random.below(4); i < k; ++i) {
                heading += random.between(-2.5, 2.5);
                const double len = size * random.between(0.3, 1.0);
                corners.push_back({float(corners.back().x + len * std::cos(heading)),
                                   float(corners.back().y + len * std::sin(heading))});
            }
            out = alongPolyline(corners, n);
            break;
        }
        case 7: {  // wandering scribble
            double x = cx, y = cy, heading = turn;
            const double step = size / 40;
            const double wiggle = random.between(0.02, 0.6);
            const double drift = random.between(-0.1, 0.1);
            for (int i = 0; i < n; ++i) {
                out.push_back({float(x), float(y)});
                heading += wiggle * std::sin(0.07 * i * (1 + wiggle)) + drift;
                x += step * std::cos(heading);
                y += step * std::sin(heading);
            }
            break;
        }
        case 8: {  // spiral
            const double turns = random.between(0.5, 4);
            for (int i = 0; i < n; ++i) {
                const double f = n == 1 ? 0 : double(i) / (n - 1);
                const double a = turn + 2 * std::numbers::pi * turns * f;
                out.push_back({float(cx + size * f * std::cos(a)), float(cy + size * f * std::sin(a))});
            }
            break;
        }
        case 9: {  // zigzag with sharp turns and hairpins
            std::vector<Point> corners;
            for (int i = 0, k = 3 + random.below(8); i < k; ++i) {
                corners.push_back({float(cx + size * i / k), float(cy + (i % 2 ? size : 0) * random.between(0.05, 1))});
            }
            out = alongPolyline(corners, n);
            break;
        }
        default: {  // degenerate: points in a heap, on one spot or on a short dash
            const double spread = random.chance(0.3) ? 0 : random.between(0.1, 20);
            for (int i = 0; i < n; ++i) {
                out.push_back(
                    {float(cx + random.between(-spread, spread)), float(cy + random.between(-spread, spread))});
            }
            break;
        }
    }
    return out;
}

Stroke makeStroke(Random& random) {
    Stroke stroke;
    const int n = pointCount(random);
    stroke.points = shapePoints(random, n);

    const double noises[] = {0, 0, 0.3, 1, 2.5, 6, 15};
    const double noise = noises[random.below(7)];
    if (noise > 0) {
        for (Point& p : stroke.points) {
            p.x += float(random.between(-noise, noise));
            p.y += float(random.between(-noise, noise));
        }
    }
    // Touch coordinates often come in whole or half points, which makes equal and collinear points common.
    if (random.chance(0.3)) {
        const float grid = random.chance(0.5) ? 1.0f : 0.5f;
        for (Point& p : stroke.points) p = {std::round(p.x / grid) * grid, std::round(p.y / grid) * grid};
    }
    // A resting finger repeats its point.
    if (random.chance(0.2) && !stroke.points.empty()) {
        std::vector<Point> repeated;
        for (const Point& p : stroke.points) {
            repeated.push_back(p);
            if (random.chance(0.1)) repeated.insert(repeated.end(), size_t(1 + random.below(4)), p);
        }
        stroke.points.resize(std::min<size_t>(repeated.size(), 1000));
        std::copy_n(repeated.begin(), stroke.points.size(), stroke.points.begin());
    }

    // Times: none (as the recognition object passes them), steady samples with pauses, or a list of the wrong
    // length, which the engine ignores.
    const int timing = random.below(4);
    if (timing >= 2) {
        double t = random.between(0, 100);
        const double pauses = random.chance(0.5) ? 0.02 : 0.2;
        for (size_t i = 0; i < stroke.points.size(); ++i) {
            stroke.times.push_back(t);
            t += random.chance(pauses) ? (random.chance(0.2) ? double(0.2f) : random.between(0.19, 0.8)) : 1.0 / 60;
        }
        if (timing == 3 && !stroke.times.empty()) stroke.times.pop_back();
    }

    const int mode = random.below(20);
    stroke.mode = mode < 17 ? 1 : mode < 19 ? 0 : 2;
    stroke.recognition = !random.chance(0.08);
    return stroke;
}

void appendFloat(std::string& out, float value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %08x", std::bit_cast<std::uint32_t>(value));
    out += buffer;
}

void appendPoint(std::string& out, Point p) {
    appendFloat(out, p.x);
    appendFloat(out, p.y);
}

// One line per stroke: the record's fields, every element with its points, then the stroke's points as the
// engine left them (it moves corners and closes strokes in place).
std::string describe(const skemo::ZNGeomShape& shape, const std::vector<Point>& points) {
    std::string out =
        std::to_string(shape.type) + (shape.closed ? " closed" : " open") + " " + std::to_string(shape.count);
    appendPoint(out, shape.center);
    appendFloat(out, shape.a);
    appendFloat(out, shape.b);
    appendFloat(out, shape.rotation);
    for (const gfx::PathElement& element : shape.elements) {
        out += " |" + std::to_string(int(element.type));
        for (int k = 0; k < element.pointCount(); ++k) appendPoint(out, element.points[size_t(k)]);
    }
    out += " ||";
    for (const Point& p : points) appendPoint(out, p);
    out += '\n';
    return out;
}

// FNV-1a, 64 bits.
std::uint64_t digest(const std::string& text, std::uint64_t hash) {
    for (const char c : text) hash = (hash ^ std::uint8_t(c)) * 0x100000001B3ull;
    return hash;
}

}  // namespace

TEST(RecognitionCorpusTest, OutputIsBitForBitAsRecorded) {
    Random random(20261219);
    skemo::ZNShapeRecognition engine;
    std::uint64_t hash = 0xCBF29CE484222325ull;
    std::FILE* dump = nullptr;
    if (const char* path = std::getenv("SKEMO_CORPUS_DUMP")) dump = std::fopen(path, "w");
    for (int i = 0; i < kStrokes; ++i) {
        Stroke stroke = makeStroke(random);
        if (stroke.points.empty()) stroke.points.push_back({0, 0});
        skemo::ZNGeomShape shape = engine.Recognize(stroke.points, stroke.times, stroke.mode, stroke.recognition);
        const std::string line = std::to_string(i) + ": " + describe(shape, stroke.points);
        hash = digest(line, hash);
        if (dump) std::fputs(line.c_str(), dump);
        skemo::ZNShapeRecognition::FreeGeomShape(shape);
    }
    if (dump) std::fclose(dump);
    EXPECT_EQ(hash, kExpectedDigest) << "the engine's output changed; got 0x" << std::hex << hash;
}
