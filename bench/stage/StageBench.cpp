// The stage's two hot paths: the frame-buffer snapshot taken at the start of every stage pinch or pan, and the
// live ink's work per point while a stroke is drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "editor/VistalViewController.h"
#include "model/MainObject.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/graphics/Context.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "recognition/ZNCanvas.h"
#include "recognition/core/ZNPointsArray.h"

namespace {

// A landscape stage on a screen of display scale 2, its canvas 1024 x 768 with a few hundred filled items
// drawn into the item layer, so that the snapshot has real content to copy.
class Snapshotting : public skemo::VistalViewController, public ui::LayerDelegate {
public:
    explicit Snapshotting(skemo::MainObject& state) : VistalViewController(state) {}
    void drawLayer(ui::Layer&, gfx::Context& context) override {
        for (int i = 0; i < 300; ++i) {
            const float x = static_cast<float>((i * 37) % 980);
            const float y = static_cast<float>((i * 53) % 720);
            context.setFillColor(gfx::Color::rgb(static_cast<float>(i % 7) / 7.0f, 0.4f, 0.8f));
            context.fillRect({x, y, 40.0f, 40.0f});
        }
    }
};

void BM_FrameBufferSnapshot(benchmark::State& st) {
    skemo::MainObject state{nullptr};
    ui::HeadlessDriver::Options options;
    options.screenSize = {1024.0f, 768.0f};
    options.scale = 2.0f;
    ui::HeadlessDriver driver(options);
    state.setDisplayScale(ui::Application::displayScale());
    state.setCanvasSize({1024.0f, 768.0f});
    auto stage = std::make_shared<Snapshotting>(state);
    driver.window()->setRootViewController(stage);
    stage->positionStage();
    stage->shapesCALayer()->setDelegate(stage.get());
    stage->shapesCALayer()->setNeedsDisplay();
    driver.pump();
    for (auto _ : st) {
        stage->updateFrameBuffer();
        benchmark::ClobberMemory();
    }
    stage->shapesCALayer()->setDelegate(nullptr);
}
BENCHMARK(BM_FrameBufferSnapshot)->Unit(benchmark::kMillisecond);

// One 2 000-point stroke of a 1024 x 768 live ink view at display scale 2: per point the editor appends it and
// calls draw(); every third point the marked area is redrawn. The first benchmark redraws straight into a
// screen-sized target (the ink's own work); the second goes through the toolkit's display pass, which also
// keeps the view's backing picture.
template <bool throughDisplayPass>
void liveInk(benchmark::State& st) {
    skemo::MainObject state{nullptr};
    state.setLineWidth(3.0f);
    auto canvas = std::make_shared<skemo::ZNCanvas>(geom::Rect(0, 0, 1024, 768), state);
    canvas->setContentScaleFactor(2.0f);
    auto target = gfx::BitmapContext::create(2048, 1536, gfx::BitmapFormat::PremultipliedARGB, 2.0f);
    constexpr int kPoints = 2000;
    // The direct redraw covers what draw() asks for on every third call: the stroke's frame grown by half the ink
    // width (the layer's own mark only grows, as nothing displays it here).
    int calls = 0;
    auto redraw = [&](skemo::ZNPointsArray* points) {
        if (throughDisplayPass) {
            canvas->layer().displayIfNeeded();
            return;
        }
        if (points && ++calls % 3 != 0) return;
        const float half = canvas->calculateLineWidth() / 2.0f;
        const geom::Rect area = (points ? points->frame().insetBy(-half, -half) : canvas->bounds()).integral();
        const gfx::SavedState saved(*target);
        target->clipToRect(area);
        canvas->drawRect(area, *target);
    };
    for (auto _ : st) {
        auto points = std::make_shared<skemo::ZNPointsArray>();
        canvas->setPoints(points);
        points->addCGPoint({100.0f, 384.0f});
        for (int i = 1; i < kPoints; ++i) {
            const float t = static_cast<float>(i) / kPoints;
            points->addCGPoint({100.0f + 800.0f * t, 384.0f + 250.0f * std::sin(t * 12.0f)});
            canvas->draw();
            redraw(points.get());
        }
        canvas->clearCanvas();
        calls = 0;
        redraw(nullptr);
    }
    st.SetItemsProcessed(st.iterations() * kPoints);
}

void BM_LiveInkPerPoint(benchmark::State& st) { liveInk<false>(st); }
void BM_LiveInkPerPointThroughDisplayPass(benchmark::State& st) { liveInk<true>(st); }
BENCHMARK(BM_LiveInkPerPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveInkPerPointThroughDisplayPass)->Unit(benchmark::kMillisecond);

}  // namespace
