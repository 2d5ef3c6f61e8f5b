/*
 * Measures the view toolkit on a tree of 500 self-painting views: a display pass with few views
 * marked, a full render of the window, and hit testing. Each benchmark builds its own tree, whose
 * first display pass paints the views before timing begins. The loops then work on a settled tree
 * and don't pay for the first paint.
 */
#include <benchmark/benchmark.h>

#include "platform/graphics/Context.h"
#include "platform/ui/Layer.h"
#include "platform/ui/headless/HeadlessDriver.h"

namespace {

// A view that paints itself, as the editor's own views do.
class PaintedView : public ui::View {
public:
    using ui::View::View;
    bool drawsContent() const override { return true; }
    void drawRect(const geom::Rect& rect, gfx::Context& ctx) override {
        ctx.setFillColor(gfx::Color::rgb(0.2f, 0.4f, 0.8f));
        ctx.fillRect(rect);
        ctx.setStrokeColor(gfx::Color::black());
        ctx.strokeRect(bounds().insetBy(2, 2));
    }
};

// 25 rows of 20 painted views, 500 in all, on a 768 x 1024 screen.
struct Tree {
    // The driver is declared before the views, so it is destroyed after this list has let them go.
    ui::HeadlessDriver driver;
    std::vector<std::shared_ptr<PaintedView>> leaves;

    Tree() {
        auto& window = driver.window();
        for (int row = 0; row < 25; ++row) {
            auto strip = ui::View::create({0, 40.0f * static_cast<float>(row), 768, 40});
            window->addSubview(strip);
            for (int col = 0; col < 20; ++col) {
                auto leaf = std::make_shared<PaintedView>(geom::Rect{38.4f * static_cast<float>(col), 0, 36, 36});
                strip->addSubview(leaf);
                leaves.push_back(leaf);
            }
        }
        for (auto& l : leaves) l->setNeedsDisplay();
        driver.application().displayPass();
    }
};

void BM_DisplayPassWithTenDirtyViews(benchmark::State& state) {
    Tree tree;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            tree.leaves[next]->setNeedsDisplay();
            // 37 shares no factor with 500, so the stride reaches all 500 leaves in 50 passes
            // before one repeats.
            next = (next + 37) % tree.leaves.size();
        }
        tree.driver.application().displayPass();
    }
}
BENCHMARK(BM_DisplayPassWithTenDirtyViews);

void BM_RenderWindowOf500Views(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) benchmark::DoNotOptimize(tree.driver.renderWindow());
}
BENCHMARK(BM_RenderWindowOf500Views);

void BM_HitTestIn500Views(benchmark::State& state) {
    Tree tree;
    auto& window = *tree.driver.window();
    float x = 0.0f, y = 0.0f;
    for (auto _ : state) {
        // The point wraps round inside the screen: 746.0 + 37.3 = 783.3 becomes 15.3. Different
        // steps for x and y spread the hits over rows, gaps and the empty strip below y = 1000.
        x = x + 37.3f > 768.0f ? x + 37.3f - 768.0f : x + 37.3f;
        y = y + 53.1f > 1024.0f ? y + 53.1f - 1024.0f : y + 53.1f;
        benchmark::DoNotOptimize(window.hitTest({x, y}, nullptr));
    }
}
BENCHMARK(BM_HitTestIn500Views);

}  // namespace
