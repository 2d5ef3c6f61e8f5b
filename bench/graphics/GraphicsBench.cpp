/*
 * Times single drawing and text operations: filling and stroking a path plain, with a shadow and
 * inside a shadowed layer, testing a point against a path, and measuring a label. Paths, contexts
 * and settings are prepared before the loop, so only the calls inside it are timed. The drawing
 * benchmarks keep one bitmap and do not clear it, so each pass paints over the last.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Path.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Framesetter.h"

namespace {

// A closed wavy ring of 200 cubic curves filling most of a 1024 × 768 canvas, like a large free-hand item.
gfx::Path ringOfCubics() {
    gfx::Path path;
    constexpr int kCurves = 200;
    // The radius swings between 260 and 340 twelve times a turn and the height is scaled by 0.8,
    // so the ring stays within x 172 to 852 and y 112 to 656, clear of the canvas edges.
    auto at = [](double angle) {
        const double radius = 300.0 + 40.0 * std::sin(angle * 12.0);
        return geom::Point{float(512.0 + radius * std::cos(angle)), float(384.0 + radius * 0.8 * std::sin(angle))};
    };
    const double step = 2.0 * M_PI / kCurves;
    path.moveToPoint(at(0));
    for (int i = 0; i < kCurves; ++i) {
        const double a = i * step;
        // Both control points are taken from the outline itself, at thirds of the step, so a piece
        // follows it only roughly. The last piece ends a full turn on, back at the start but for
        // rounding.
        path.addCurveToPoint(at(a + step / 3), at(a + 2 * step / 3), at(a + step));
    }
    path.closeSubpath();
    return path;
}

void BM_FillAndStroke200Cubics(benchmark::State& state) {
    const gfx::Path path = ringOfCubics();
    auto ctx = gfx::BitmapContext::create(1024, 768);
    ctx->setFillColor(gfx::Color::rgb(0.2f, 0.5f, 0.9f, 0.8f));
    ctx->setStrokeColor(gfx::Color::black());
    ctx->setLineWidth(3);
    ctx->setLineJoin(gfx::LineJoin::Round);
    for (auto _ : state) {
        ctx->fillPath(path);
        ctx->strokePath(path);
    }
    benchmark::DoNotOptimize(ctx->pixel(512, 384));
}
BENCHMARK(BM_FillAndStroke200Cubics)->Unit(benchmark::kMillisecond);

void BM_FillAndStroke200CubicsWithShadow(benchmark::State& state) {
    const gfx::Path path = ringOfCubics();
    auto ctx = gfx::BitmapContext::create(1024, 768);
    ctx->setFillColor(gfx::Color::rgb(0.2f, 0.5f, 0.9f));
    ctx->setLineWidth(3);
    ctx->setShadow({4, 4}, 7.5f);
    for (auto _ : state) {
        ctx->fillPath(path);
        ctx->strokePath(path);
    }
}
BENCHMARK(BM_FillAndStroke200CubicsWithShadow)->Unit(benchmark::kMillisecond);

// The common case on the stage: one item of 120 × 80 points with a shadow, on the full canvas.
void BM_SmallItemWithShadow(benchmark::State& state) {
    gfx::Path ellipse;
    ellipse.addEllipseInRect({400, 300, 120, 80});
    auto ctx = gfx::BitmapContext::create(1024, 768);
    ctx->setFillColor(gfx::Color::rgb(0.9f, 0.6f, 0.2f));
    ctx->setShadow({3, 3}, 7.5f);
    for (auto _ : state) {
        ctx->fillPath(ellipse);
        ctx->strokePath(ellipse);
    }
}
BENCHMARK(BM_SmallItemWithShadow)->Unit(benchmark::kMicrosecond);

// A shadowed transparency layer with a small picture in it, as a connection or a shadowed view draws.
void BM_SmallLayerWithShadow(benchmark::State& state) {
    gfx::Path ellipse;
    ellipse.addEllipseInRect({400, 300, 120, 80});
    auto ctx = gfx::BitmapContext::create(1024, 768);
    ctx->setShadow({3, 3}, 7.5f);
    for (auto _ : state) {
        // Begin and end pair up within one pass; otherwise open layers would pile up from one
        // iteration to the next.
        ctx->beginTransparencyLayer();
        ctx->fillPath(ellipse);
        ctx->strokePath(ellipse);
        ctx->endTransparencyLayer();
    }
}
BENCHMARK(BM_SmallLayerWithShadow)->Unit(benchmark::kMicrosecond);

void BM_ContainsPoint200Cubics(benchmark::State& state) {
    const gfx::Path path = ringOfCubics();
    // The centre is within the ring's bounds too, so a check of the bounds alone cannot settle the
    // answer.
    for (auto _ : state) benchmark::DoNotOptimize(path.containsPoint({512, 384}));
}
BENCHMARK(BM_ContainsPoint200Cubics)->Unit(benchmark::kMicrosecond);

void BM_MeasureTwoLineLabel(benchmark::State& state) {
    const auto font = text::Font::named("Helvetica", 14);
    const text::AttributedString label("Connection between the two\nboxes of the diagram", {font});
    for (auto _ : state) {
        // The framesetter is built anew each time, so its setup counts; the making of the font and
        // the label does not.
        benchmark::DoNotOptimize(text::Framesetter(label).suggestFrameSize({300, 1024}));
    }
}
BENCHMARK(BM_MeasureTwoLineLabel)->Unit(benchmark::kMicrosecond);

}  // namespace
