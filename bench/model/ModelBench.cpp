#include <benchmark/benchmark.h>

#include <cmath>

#include "model/ColorStrings.h"
#include "model/ZNMutablePath.h"
#include "model/ZNStyle.h"

namespace {

// The outline of a free curve as the recogniser hands it over: one move and 200 cubic pieces.
gfx::Path freeCurve() {
    gfx::Path path;
    path.moveToPoint({0, 0});
    for (int i = 0; i < 200; ++i) {
        const float x = static_cast<float>(i) * 5.0f;
        path.addCurveToPoint({x + 1.5f, std::sin(x) * 20}, {x + 3.5f, std::cos(x) * 20}, {x + 5, 0});
    }
    return path;
}

// Loading an item's outline from its stored form, as every document load does for every item.
void BM_PathFromStoredForm(benchmark::State& state) {
    const auto stored = skemo::ZNMutablePath(freeCurve()).arrayRepresentation();
    for (auto _ : state) {
        skemo::ZNMutablePath path(*stored);
        benchmark::DoNotOptimize(path.path());
    }
}
BENCHMARK(BM_PathFromStoredForm);

void BM_PathToStoredForm(benchmark::State& state) {
    const skemo::ZNMutablePath path(freeCurve());
    for (auto _ : state) benchmark::DoNotOptimize(path.arrayRepresentation());
}
BENCHMARK(BM_PathToStoredForm);

void BM_ColorComponentStringRoundTrip(benchmark::State& state) {
    const gfx::Color color = gfx::Color::rgb(0.25f, 0.5f, 0.75f, 0.8f);
    for (auto _ : state) benchmark::DoNotOptimize(skemo::colorWithString(*skemo::stringFromColor(color)));
}
BENCHMARK(BM_ColorComponentStringRoundTrip);

// Copying a full style, which goes through its dictionary form.
void BM_StyleCopy(benchmark::State& state) {
    skemo::ZNStyle style;
    auto gradient = std::make_shared<skemo::ZNGradient>();
    gradient->colors() = {gfx::Color::rgb(1, 0, 0), gfx::Color::rgb(0, 0, 1)};
    gradient->locations() = {0.0f, 1.0f};
    style.setFillGradient(gradient);
    style.setFillShadow(std::make_shared<skemo::ZNShadow>());
    style.setTextShadow(std::make_shared<skemo::ZNShadow>());
    style.setStroke(true);
    style.setStrokeColor(gfx::Color::black());
    style.setFontName("Helvetica");
    style.setFontSize(15);
    for (auto _ : state) benchmark::DoNotOptimize(style.copy());
}
BENCHMARK(BM_StyleCopy);

}  // namespace
