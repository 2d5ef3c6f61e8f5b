// The editor controller with its documents: opening a stored document on the load queue until the stage has drawn
// it, and saving a document with its thumbnail. Loading should cost about the same per item whatever the size, and
// the main thread should wait on the load a fixed number of times, not once per item.

#include <benchmark/benchmark.h>

#include <atomic>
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
#include "model/document/SMDocumentProperties.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/headless/HeadlessDriver.h"
#include "tests/editor/EditorHarness.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using skemo::SMDocument;

// A stored document of `count` labelled squares in rows on a canvas large enough for them, as a save leaves it.
void writeDocument(const std::string& ID, int count) {
    auto document = SMDocument::documentWithID(ID);
    SMDocument::setCurrentDocument(document);
    document->disableAutoCommit();
    const int perRow = 40;
    for (int i = 0; i < count; ++i) {
        base::Dictionary d;
        d[skemo::ItemKey::position] = skemo::pointValue(
            {40.0f + 50.0f * static_cast<float>(i % perRow), 40.0f + 50.0f * static_cast<float>(i / perRow)});
        d[skemo::ItemKey::closed] = base::Value(true);
        d[skemo::ItemKey::points] = skemo::PointsArrayObject::value(
            skemo::ZNPointsArray(std::vector<geom::Point>{{-18, -18}, {18, -18}, {18, 18}, {-18, 18}}));
        auto item = skemo::ZNShapePolygonModel::createWithObject(base::DictionarySource(d));
        item->setID(static_cast<std::uint32_t>(i + 1));
        item->setSeqn(static_cast<std::uint32_t>(i + 1));
        item->setZPosition(static_cast<float>(i + 1));
        item->setStrokeColor(gfx::Color::rgb(0.2f, 0.3f, 0.5f));
        item->setFillColor(gfx::Color::rgb(0.85f, 0.9f, 1.0f));
        if (i % 4 == 0) item->setInnerText("Step " + std::to_string(i));
    }
    auto properties = document->properties();
    properties->setCanvasSizeAsString("{2100, 2100}");
    properties->setCanvasScale(0.5f);
    properties->setCanvasPosition({0, 0});
    properties->setCanvasAutosizeOn(true);
    properties->setUserInfo({{"version", base::Value("2.1")}});
    document->commit();
    SMDocument::setCurrentDocument(nullptr);
}

// The editor in the headless window, its load queue on a real thread.
struct Editor : EditorHarness {
    Editor() : EditorHarness(ui::HeadlessDriver::Options{.inlineQueues = false}) { start(); }
    ~Editor() { stop(); }

    // Opens the document as the organizer does, on the load queue, and turns the main loop until the stage has
    // drawn it.
    void open(const std::string& ID) {
        std::atomic<bool> done{false};
        editor->loadQueue().async([&] {
            editor->loadDocument(SMDocument::documentWithID(ID), base::DispatchQueue::main(),
                                 [&](bool) { done = true; });
        });
        // The loop is turned by hand rather than pumped, since a pump waits a fixed moment for other threads.
        auto& loop = driver.application().runLoop();
        while (!done) loop.runUntilIdle();
        loop.runUntilIdle();
    }
};

void BM_LoadToFirstDisplay(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TemporaryDocumentsFolder folder;
    Editor e;
    writeDocument("Plan", count);
    for (auto _ : state) {
        e.open("Plan");
        state.PauseTiming();
        if (e.editor->shapes()->count() != static_cast<std::size_t>(count)) state.SkipWithError("items missing");
        e.editor->closeDocument();
        e.driver.pump();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_LoadToFirstDisplay)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveWithThumbnail(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    Editor e;
    writeDocument("Plan", 1000);
    e.open("Plan");
    const auto& items = e.editor->shapes()->items();
    float x = 40.0f;
    for (auto _ : state) {
        // One change, so that the save has something to write besides the canvas settings and every record's
        // sequence number.
        state.PauseTiming();
        x = x == 40.0f ? 45.0f : 40.0f;
        items.front()->setPosition({x, 40.0f});
        state.ResumeTiming();
        if (!e.editor->saveDocument()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveWithThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
