// The editor's gestures over a drawing: a finished stroke until its item's pixels are in the stage's backing, one
// step of a stage zoom and of a stage pan, and one step of a rubber band. The stroke should take well under a frame
// at 120 Hz (8 ms) for 200 points over 1 000 items; a zoom or pan step under 1 ms whatever the item count, since it
// moves only the frame buffer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/VistalVC.h"
#include "editor/ZNArrayController.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "recognition/ZNCanvas.h"
#include "recognition/ZNRecognitionObject.h"
#include "recognition/core/ZNPointsArray.h"
#include "tests/editor/EditorHarness.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using skemo::SMDocument;

constexpr geom::Size kCanvas{2100.0f, 2100.0f};

// The editor over a new document of `count` small squares in rows across the canvas, shown whole.
struct Drawing : EditorHarness {
    explicit Drawing(int count) {
        start();
        editor->newDocumentNamed("Bench");
        driver.pump();
        skemo::MainObject& state = skemo::MainObject::sharedMainObject();
        state.setCanvasAutoSizeOn(false);
        state.setCanvasSize(kCanvas);
        auto& document = *editor->document();
        document.disableAutoCommit();
        const int perRow = 70;
        for (int i = 0; i < count; ++i) {
            base::Dictionary d;
            d[skemo::ItemKey::position] = skemo::pointValue(
                {30.0f + 29.0f * static_cast<float>(i % perRow), 30.0f + 29.0f * static_cast<float>(i / perRow)});
            d[skemo::ItemKey::closed] = base::Value(true);
            d[skemo::ItemKey::points] = skemo::PointsArrayObject::value(
                skemo::ZNPointsArray(std::vector<geom::Point>{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}));
            auto item = skemo::ZNShapePolygonModel::createWithObject(base::DictionarySource(d));
            item->setID(static_cast<std::uint32_t>(i + 1));
            item->setZPosition(static_cast<float>(i + 1));
            item->setStrokeColor(gfx::Color::rgb(0.2f, 0.3f, 0.5f));
            item->setFillColor(gfx::Color::rgb(0.85f, 0.9f, 1.0f));
            editor->addShape(item);
        }
        editor->setStageContentMode(skemo::StageContentModeFit, true);
        driver.pump();
    }
    ~Drawing() { stop(); }

    // Where a canvas point is in the window.
    geom::Point screen(geom::Point canvas) const {
        const skemo::MainObject& state = skemo::MainObject::sharedMainObject();
        const geom::Point origin = state.canvasPosition();
        const float zoom = state.canvasScale();
        return editor->shapesLayer()->convertPointToView({origin.x + canvas.x * zoom, origin.y + canvas.y * zoom},
                                                         nullptr);
    }
};

// A stroke of `count` points 9 points apart in the live ink's coordinates, running back and forth in rows over
// the middle of the stage, as a long scribble arrives at the end of a pan.
std::shared_ptr<skemo::ZNPointsArray> scribble(int count) {
    auto points = std::make_shared<skemo::ZNPointsArray>();
    const int perRow = 70;
    for (int i = 0; i < count; ++i) {
        const int row = i / perRow, column = i % perRow;
        const float x = 60.0f + 9.0f * static_cast<float>(row % 2 == 0 ? column : perRow - 1 - column);
        // Every other point is 12 points off the row, so that even a short scribble is a free curve, not a line.
        const float y = 200.0f + 36.0f * static_cast<float>(row) + (i % 2 == 0 ? 12.0f : -12.0f);
        points->addCGPoint({x, y});
    }
    return points;
}

void BM_StrokeToPixels(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    const int items = static_cast<int>(state.range(1));
    TemporaryDocumentsFolder folder;
    Drawing d(items);
    auto& ink = *d.editor->canvas();
    for (auto _ : state) {
        state.PauseTiming();
        auto stroke = scribble(points);
        ink.setPoints(stroke);
        state.ResumeTiming();
        // What the end of a pencil pan does: the points to the recognition object, which hands the item to the
        // intake, the ink cleared; then the display pass draws the new item into the stage's backing.
        d.editor->recognitionObject()->processShapeForPoints(stroke);
        ink.clearCanvas();
        d.driver.pump();
        state.PauseTiming();
        const auto& listed = d.editor->shapes()->items();
        if (listed.size() != static_cast<std::size_t>(items) + 1) {
            state.SkipWithError("no item made");
            break;
        }
        const auto made = listed.back();
        d.editor->removeShape(made);
        d.editor->document()->deleteObject(made);
        d.driver.pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StrokeToPixels)
    ->ArgsProduct({{20, 200, 2000}, {0, 1000}})
    ->ArgNames({"points", "items"})
    ->Unit(benchmark::kMillisecond);

// The fingers of a two-finger gesture about a centre, `spread` apart across.
std::vector<ui::TouchInput> fingers(ui::TouchPhase phase, geom::Point c, float spread) {
    return {{1, phase, {c.x - spread / 2, c.y}}, {2, phase, {c.x + spread / 2, c.y}}};
}

void BM_PinchStep(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    Drawing d(static_cast<int>(state.range(0)));
    const geom::Point c = d.screen({1050, 1050});
    d.driver.touches(fingers(ui::TouchPhase::Began, c, 200));
    for (float s = 210; s <= 260; s += 10) d.driver.touches(fingers(ui::TouchPhase::Moved, c, s));
    bool wider = false;
    for (auto _ : state) {
        // The spread swings about one place, so the zoom stays within its floor and cap.
        wider = !wider;
        d.driver.touches(fingers(ui::TouchPhase::Moved, c, wider ? 270.0f : 250.0f));
    }
    d.driver.touches(fingers(ui::TouchPhase::Ended, c, 250));
}
BENCHMARK(BM_PinchStep)->Arg(0)->Arg(5000)->ArgName("items")->Unit(benchmark::kMicrosecond);

void BM_StagePanStep(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    Drawing d(static_cast<int>(state.range(0)));
    geom::Point c = d.screen({1050, 1050});
    d.driver.touches(fingers(ui::TouchPhase::Began, c, 80));
    for (int i = 0; i < 4; ++i) {
        c.x += 5;
        d.driver.touches(fingers(ui::TouchPhase::Moved, c, 80));
    }
    float step = 6.0f;
    for (auto _ : state) {
        step = -step;
        c.x += step;
        d.driver.touches(fingers(ui::TouchPhase::Moved, c, 80));
    }
    d.driver.touches(fingers(ui::TouchPhase::Ended, c, 80));
}
BENCHMARK(BM_StagePanStep)->Arg(0)->Arg(5000)->ArgName("items")->Unit(benchmark::kMicrosecond);

void BM_RubberBandStep(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    Drawing d(static_cast<int>(state.range(0)));
    skemo::MainObject::sharedMainObject().setMode(skemo::EditorModeSelect);
    d.driver.pump();
    // The band starts on empty canvas below the rows and is dragged up over a quarter of them; then each step
    // moves its corner by a few points, as a finger does, taking a row and a column of items in or out.
    const geom::Point from = d.screen({2080, 2080});
    d.driver.touch(1, ui::TouchPhase::Began, from);
    d.driver.touch(1, ui::TouchPhase::Moved, {from.x - 20, from.y - 20});
    const geom::Point near = d.screen({1000, 1000}), far = d.screen({985, 985});
    d.driver.touch(1, ui::TouchPhase::Moved, near);
    bool out = false;
    for (auto _ : state) {
        out = !out;
        d.driver.touch(1, ui::TouchPhase::Moved, out ? far : near);
    }
    d.driver.touch(1, ui::TouchPhase::Ended, near);
}
BENCHMARK(BM_RubberBandStep)->Arg(500)->Arg(5000)->ArgName("items")->Unit(benchmark::kMicrosecond);

}  // namespace
