// What a stroke costs on its way into the document, what a label costs to measure, and what finding the item
// under a finger costs on a crowded canvas.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/LabelMeasure.h"
#include "model/MainObject.h"
#include "model/ZNShapeModelObject.h"
#include "model/ZNShapePolygonModel.h"
#include "model/document/SMDocument.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "recognition/ZNRecognitionObject.h"
#include "tests/support/MemoryDocument.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace skemo;

struct Scene {
    base::VirtualClock clock;
    base::RunLoop loop{clock};
    // Keeps its items in a list and saves nothing; the items' own work is what is measured.
    std::shared_ptr<MemoryDocument> document =
        std::make_shared<MemoryDocument>(std::make_shared<base::UndoManager>(&loop));

    Scene() {
        MainObject::sharedMainObject().resetToDefaults();
        ItemDocument::setCurrent(document);
        document->undoManager()->setGroupsByEvent(false);
        document->undoManager()->setLevelsOfUndo(10);
    }
    ~Scene() { ItemDocument::setCurrent(nullptr); }
};

class Delegate : public recognitionObjectDelegate {
public:
    float highestZPosition() override { return 1.0f; }
};

// A wobbly loop of 200 points: the engine fits it as an ellipse, the commonest closed stroke.
std::shared_ptr<ZNPointsArray> wobblyLoop() {
    auto points = std::make_shared<ZNPointsArray>();
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * std::numbers::pi * i / 199;
        const double r = 120 + 4 * std::sin(7 * a);
        points->addCGPoint(
            {static_cast<float>(400 + 1.4 * r * std::cos(a)), static_cast<float>(300 + r * std::sin(a))});
    }
    return points;
}

void BM_StrokeIntoItem(benchmark::State& state) {
    Scene scene;
    Delegate delegate;
    ZNRecognitionObject recognizer(MainObject::sharedMainObject());
    recognizer.setDelegate(&delegate);
    const auto stroke = wobblyLoop();
    for (auto _ : state) {
        recognizer.processShapeForPoints(stroke);
        scene.document->commit();
        if (scene.document->items.size() > 256) scene.document->items.clear();
    }
}
BENCHMARK(BM_StrokeIntoItem)->Unit(benchmark::kMicrosecond);

// The same stroke into a real document, committed to its store each time, as the editor's intake does.
void BM_StrokeIntoStoredItem(benchmark::State& state) {
    const TemporaryDocumentsFolder folder;
    MainObject::sharedMainObject().resetToDefaults();
    {
        auto document = SMDocument::documentWithID("Bench");
        SMDocument::setCurrentDocument(document);
        document->disableAutoCommit();
        Delegate delegate;
        ZNRecognitionObject recognizer(MainObject::sharedMainObject());
        recognizer.setDelegate(&delegate);
        const auto stroke = wobblyLoop();
        for (auto _ : state) {
            recognizer.processShapeForPoints(stroke);
            document->commit();
        }
        SMDocument::setCurrentDocument(nullptr);
    }
}
BENCHMARK(BM_StrokeIntoStoredItem)->Unit(benchmark::kMicrosecond);

void BM_TwoLineLabelFrame(benchmark::State& state) {
    Scene scene;
    base::Dictionary source;
    source[ItemKey::position] = pointValue({200, 200});
    source[ItemKey::closed] = base::Value(true);
    source[ItemKey::points] =
        PointsArrayObject::value(ZNPointsArray(std::vector<geom::Point>{{-80, -30}, {80, -30}, {80, 30}, {-80, 30}}));
    auto item = ZNShapePolygonModel::createWithObject(base::DictionarySource(source));
    item->setInnerText(std::string("Quarterly figures\nfor the north region"));
    for (auto _ : state) {
        item->calcTextFrame();
        benchmark::DoNotOptimize(item->textFrame());
    }
}
BENCHMARK(BM_TwoLineLabelFrame)->Unit(benchmark::kMicrosecond);

// The layout that a label frame costs when its label or width is new: both measurements, nothing remembered.
void BM_TwoLineLabelLayout(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            measureLabelUncached("Quarterly figures\nfor the north region", "Helvetica", 15.0f, 150.0f, 1024.0f));
    }
}
BENCHMARK(BM_TwoLineLabelLayout)->Unit(benchmark::kMicrosecond);

// 4 000 triangles on a 64 × 63 grid, tested the way the editor looks for the item under a finger: topmost first,
// stopping at the first hit. The point lies in the last item, so every item is asked.
void BM_HitTest4000Items(benchmark::State& state) {
    Scene scene;
    std::vector<std::shared_ptr<ZNShapeModelObject>> items;
    for (int i = 0; i < 4000; ++i) {
        base::Dictionary source;
        source[ItemKey::position] =
            pointValue({static_cast<float>(40 + (i % 64) * 60), static_cast<float>(40 + (i / 64) * 60)});
        source[ItemKey::closed] = base::Value(true);
        source[ItemKey::points] =
            PointsArrayObject::value(ZNPointsArray(std::vector<geom::Point>{{-25, 25}, {0, -25}, {25, 25}}));
        items.push_back(ZNShapePolygonModel::createWithObject(base::DictionarySource(source)));
    }
    const geom::Point finger = items.front()->position();
    for (auto _ : state) {
        std::shared_ptr<ZNShapeModelObject> found;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if ((*it)->hitTestForPoint(finger)) {
                found = *it;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_HitTest4000Items)->Unit(benchmark::kMicrosecond);

}  // namespace
