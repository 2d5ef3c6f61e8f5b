// The exports a user waits for: the one-page PDF of a busy drawing.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "export/Exporter.h"
#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNBackground.h"
#include "model/ZNShapePolygonModel.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/VirtualClock.h"
#include "tests/support/MemoryDocument.h"

namespace {

// A drawing of squares on a 40-point grid, 40 to a row, in a document of its own whose undo nobody runs.
struct Drawing {
    // The reset comes before the canvas size, so that the size set here is the one the export
    // sees. The document is made current, with undo registration already off, before the first
    // item is created.
    explicit Drawing(int count) {
        skemo::MainObject::sharedMainObject().resetToDefaults();
        // Room for 25 full rows: the last of 1000 squares is centred at (1590, 990) and its corner
        // is at (1605, 1005). A 26th row would reach down to 1045, past the edge.
        skemo::MainObject::sharedMainObject().setCanvasSize({1640, 1040});
        document->undoManager()->disableUndoRegistration();
        skemo::ItemDocument::setCurrent(document);
        for (int i = 0; i < count; ++i) {
            base::Dictionary d;
            d[skemo::ItemKey::position] = skemo::pointValue(
                {30.0f + 40.0f * static_cast<float>(i % 40), 30.0f + 40.0f * static_cast<float>(i / 40)});
            d[skemo::ItemKey::closed] = base::Value(true);
            d[skemo::ItemKey::points] = skemo::PointsArrayObject::value(
                skemo::ZNPointsArray(std::vector<geom::Point>{{-15, -15}, {15, -15}, {15, 15}, {-15, 15}}));
            auto item = skemo::ZNShapePolygonModel::createWithObject(base::DictionarySource(d));
            item->setStrokeColor(gfx::Color::black());
            item->setFillColor(gfx::Color::rgb(0.2f, 0.5f, 0.9f));
            items.push_back(item);
        }
    }
    // The body runs before the members are destroyed, so the document stops being current while it
    // and its items still exist.
    ~Drawing() { skemo::ItemDocument::setCurrent(nullptr); }

    // The order of these members matters: the loop takes the clock, and the undo manager takes
    // pointers to the loop and the centre, so all three must be built before the document.
    base::VirtualClock clock;
    base::RunLoop loop{clock};
    base::NotificationCenter center;
    std::shared_ptr<MemoryDocument> document =
        std::make_shared<MemoryDocument>(std::make_shared<base::UndoManager>(&loop, &center));
    std::vector<skemo::ZNShapeModelObjectPtr> items;
};

void BM_PDFOfDrawing(benchmark::State& st) {
    Drawing drawing(static_cast<int>(st.range(0)));
    auto background = skemo::ZNBackground::backgroundWithColor(gfx::Color::white());
    for (auto _ : st) {
        // A new exporter each time, so its setup is timed with the PDF; the squares and the
        // background are made once, outside the timing.
        skemo::Exporter exporter(drawing.items, skemo::MainObject::sharedMainObject());
        auto bytes = exporter.exportPDFWithSize({1640, 1040}, *background, {{"title", "Bench"}});
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_PDFOfDrawing)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
