// Routing costs: one update of a connection per style between two rectangles and between two free curves of
// 200 cubic pieces each, and one move of an item that carries 100 connections.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/ItemDocument.h"
#include "model/ItemKeys.h"
#include "model/ItemValues.h"
#include "model/MainObject.h"
#include "model/ZNShapeConnectionModel.h"
#include "model/ZNShapeCustomModel.h"
#include "model/ZNShapePolygonModel.h"
#include "tests/support/MemoryDocument.h"

namespace {

using skemo::ZNShapeConnectionModel;
using skemo::ZNShapeModelObjectPtr;

struct Scene {
    Scene() {
        skemo::MainObject::sharedMainObject().resetToDefaults();
        skemo::ItemDocument::setCurrent(document);
    }
    ~Scene() { skemo::ItemDocument::setCurrent(nullptr); }
    // Holds the items and saves nothing, without undo; the routing is what is measured.
    std::shared_ptr<MemoryDocument> document = std::make_shared<MemoryDocument>();
};

base::Dictionary source(geom::Point position, const std::vector<geom::Point>& points) {
    base::Dictionary d;
    d[skemo::ItemKey::position] = skemo::pointValue(position);
    d[skemo::ItemKey::closed] = base::Value(true);
    d[skemo::ItemKey::points] = skemo::PointsArrayObject::value(skemo::ZNPointsArray(points));
    return d;
}

ZNShapeModelObjectPtr rectangle(geom::Point centre) {
    return skemo::ZNShapePolygonModel::createWithObject(
        base::DictionarySource(source(centre, {{-50, -40}, {50, -40}, {50, 40}, {-50, 40}})));
}

// A closed free curve whose stored outline is 200 cubic pieces round a wavy circle.
ZNShapeModelObjectPtr freeCurve(geom::Point centre) {
    auto item = skemo::ZNShapeCustomModel::createWithObject(base::DictionarySource(source(centre, {})));
    const auto at = [](double a) {
        const double r = 60.0 + 6.0 * std::sin(7.0 * a);
        return geom::Point{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
    };
    constexpr int kPieces = 200;
    gfx::Path outline;
    outline.moveToPoint(at(0));
    for (int i = 0; i < kPieces; ++i) {
        const double a0 = 2 * std::numbers::pi * i / kPieces, a1 = 2 * std::numbers::pi * (i + 1) / kPieces;
        outline.addCurveToPoint(at(a0 + (a1 - a0) / 3), at(a0 + 2 * (a1 - a0) / 3), at(a1));
    }
    outline.closeSubpath();
    // The stored outline takes the place of the one the points would give.
    item->setValueForKey(skemo::MutablePathObject::value(skemo::ZNMutablePath(outline)), skemo::ItemKey::mutablePath);
    item->calculatePath();
    return item;
}

void connectionUpdate(benchmark::State& state, bool curves) {
    Scene scene;
    auto a = curves ? freeCurve({100, 100}) : rectangle({100, 100});
    auto b = curves ? freeCurve({500, 350}) : rectangle({500, 350});
    auto connection = ZNShapeConnectionModel::createWithObj1(a, b);
    connection->setConnectionStyle(static_cast<std::uint32_t>(state.range(0)));
    connection->setFilletRadius(50);
    for (auto _ : state) {
        connection->update();
        benchmark::DoNotOptimize(connection->frame());
    }
    if (connection->internalConnectionStyle() != state.range(0)) state.SkipWithError("the style fell back");
}

void BM_UpdateBetweenRectangles(benchmark::State& state) { connectionUpdate(state, false); }
void BM_UpdateBetweenFreeCurves(benchmark::State& state) { connectionUpdate(state, true); }
BENCHMARK(BM_UpdateBetweenRectangles)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateBetweenFreeCurves)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// One move of a hub item with 100 connections to rectangles around it: one updateConnections.
void BM_MoveItemWithHundredConnections(benchmark::State& state) {
    Scene scene;
    auto hub = rectangle({1000, 1000});
    std::vector<std::shared_ptr<ZNShapeConnectionModel>> connections;
    for (int i = 0; i < 100; ++i) {
        const double a = 2 * std::numbers::pi * i / 100;
        auto other =
            rectangle({static_cast<float>(1000 + 600 * std::cos(a)), static_cast<float>(1000 + 600 * std::sin(a))});
        auto connection = ZNShapeConnectionModel::createWithObj1(hub, other);
        connection->setConnectionStyle(static_cast<std::uint32_t>(i % 6));
        hub->addConnection(connection, nullptr);
        other->addConnection(connection, nullptr);
        connections.push_back(connection);
    }
    float x = 1000;
    for (auto _ : state) {
        x = x > 1010 ? 1000 : x + 1;
        hub->setPosition({x, 1000});
    }
}
BENCHMARK(BM_MoveItemWithHundredConnections)->Unit(benchmark::kMillisecond);

}  // namespace
