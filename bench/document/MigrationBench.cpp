// Upgrading the stores of older versions as a document opens them: a first-generation store through both steps,
// and a store of the "Shape" generation with connections through the last one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "model/ColorObject.h"
#include "model/document/DocumentModelVersions.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/geometry/GeometryStrings.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

// The stores are written once and removed when the benchmarks end.
fs::path folder() {
    // Built at the first call and destroyed at program exit, so the path stays valid for every
    // benchmark that uses it.
    static const TemporaryFolder bench;
    return bench.path();
}

// Fills one store file under whichever model version it is given: the constructor attaches the
// file, insert() makes an object of an entity that the model must know, and save() writes what was
// inserted. A caller has to end with save(), as nothing here does it on destruction.
class StoreWriter {
public:
    StoreWriter(std::shared_ptr<const store::ManagedObjectModel> model, const std::string& path) {
        auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(std::move(model));
        coordinator->addPersistentStore(path);
        _context.setPersistentStoreCoordinator(coordinator);
    }
    std::shared_ptr<store::ManagedObject> insert(const char* entity) {
        return _context.insertNewObjectForEntityForName(entity);
    }
    void save() { _context.save(); }

private:
    store::ManagedObjectContext _context;
};

// A stroke of the given number of points along a wave.
base::Data strokeArchive(int count, float x) {
    // The points go in as strings, 3 apart in x on a wave 20 high: for x = 0, point 4 is about
    // {12, 16.8}. If the archive cannot be made the result is empty data, not an error.
    base::Array texts;
    for (int i = 0; i < count; ++i) {
        const auto t = static_cast<float>(i);
        texts.emplace_back(geom::stringFromPoint({x + 3 * t, 20 * static_cast<float>(std::sin(t / 4))}));
    }
    return base::KeyedArchiver::archivedDataWithRootObject(base::Value(std::move(texts))).value_or(base::Data{});
}

base::Array squareSegments() {
    // The first corner stands again at the end, so that segment i can run from corner i to corner
    // i + 1 and the fourth, from {0, 40} to {0, 0}, closes the outline.
    const geom::Point corners[] = {{0, 0}, {60, 0}, {60, 40}, {0, 40}, {0, 0}};
    base::Array list;
    for (int i = 0; i < 4; ++i) {
        list.emplace_back(base::Dictionary{{"kind", "segment"},
                                           {"start", geom::stringFromPoint(corners[i])},
                                           {"end", geom::stringFromPoint(corners[i + 1])},
                                           {"angle", 0.0f},
                                           {"width", 0.0f}});
    }
    return list;
}

// 600 items of the first generation: circles, squares and 40-point free-hand strokes in turn.
std::string firstGenerationStore() {
    const std::string path = (folder() / "first.smd").string();
    // The library may call a benchmark function several times while it settles the number of
    // iterations; the store from the first call is used again.
    if (fs::exists(path)) return path;
    StoreWriter writer(skemo::firstGenerationModel(), path);
    const base::Value red = skemo::ColorObject::value(gfx::Color::rgb(1, 0, 0));
    for (int i = 0; i < 600; ++i) {
        // The remainder that picks the entity also picks its geometry below: a radius for circles,
        // segments for polygons and archived points for strokes, 200 items of each. The conditions
        // have to change together.
        const char* entity = i % 3 == 0 ? "PerCircle" : i % 3 == 1 ? "PerPolygon" : "PerCustom";
        auto item = writer.insert(entity);
        const auto x = static_cast<float>(i * 5);
        item->setValueForKey(geom::stringFromRect({{x, 40}, {60, 40}}), "frame");
        item->setValueForKey(1.0f, "scale");
        item->setValueForKey(true, "closed");
        item->setValueForKey(red, "fillColor");
        item->setValueForKey("Step", "caption");
        if (i % 3 == 0) item->setValueForKey(30.0f, "radius");
        if (i % 3 == 1) {
            item->setValueForKey(3, "polyType");
            item->setValueForKey(squareSegments(), "segments");
        }
        if (i % 3 == 2) item->setValueForKey(strokeArchive(40, x), "points");
    }
    writer.save();
    return path;
}

// 500 "Shape" items (squares and 40-point curves) and 250 connections between neighbours.
std::string shapeGenerationStore() {
    const std::string path = (folder() / "shape.smd").string();
    if (fs::exists(path)) return path;
    StoreWriter writer(skemo::shapeGenerationModel(), path);
    // IDs start at 1. Items 1 to 500 are shapes and 501 to 750 connections, so both ends of a
    // connection are inserted before it.
    for (std::uint32_t i = 1; i <= 750; ++i) {
        const bool connection = i > 500;
        auto item = writer.insert(connection ? "Connection" : "Shape");
        const auto x = static_cast<float>(i * 5);
        item->setValueForKey(i, "ID");
        // Among the shapes, odd IDs get type 4 and segments, even IDs type 100 and archived
        // points; the test on i % 2 further down must agree with this one.
        item->setValueForKey(connection ? 11 : i % 2 ? 4 : 100, "shapeType");
        item->setValueForKey(geom::stringFromPoint({x, 100}), "positionAsString");
        item->setValueForKey(1.0f, "scale");
        item->setValueForKey("{0, 0, 1, 1}", "fillColorString");
        item->setValueForKey("Step", "innerText");
        if (connection) {
            // Connection 501 joins items 1 and 2, and connection 750 joins 499 and 500: each shape
            // is an end of exactly one connection, which always runs from a square to a curve.
            item->setValueForKey(2 * (i - 500) - 1, "obj1ID");
            item->setValueForKey(2 * (i - 500), "obj2ID");
            item->setValueForKey(1, "direction");
        } else if (i % 2) {
            item->setValueForKey(squareSegments(), "segments");
        } else {
            // All these strokes start at x = 0; what sets them apart is positionAsString, while
            // the first generation's strokes carry the offset in their points.
            item->setValueForKey(strokeArchive(40, 0), "pointsData");
        }
    }
    writer.save();
    return path;
}

// Upgrading changes the store, so every iteration needs a fresh copy of the old one; the original
// stays as written. Copying is kept out of the timing, and overwriting is needed because the copy
// always has the same name, also across the two benchmarks.
void migrateCopies(benchmark::State& state, const std::string& original) {
    const std::string copy = (folder() / "data.smd").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (!skemo::migrateDocumentStore(copy)) state.SkipWithError("the migration failed");
    }
}

// The store is written, if it has to be, while the argument is evaluated, before the timed loop in
// migrateCopies begins.
void BM_MigrateFirstGenerationStore(benchmark::State& state) { migrateCopies(state, firstGenerationStore()); }
BENCHMARK(BM_MigrateFirstGenerationStore)->Unit(benchmark::kMillisecond);

void BM_MigrateShapeGenerationStore(benchmark::State& state) { migrateCopies(state, shapeGenerationStore()); }
BENCHMARK(BM_MigrateShapeGenerationStore)->Unit(benchmark::kMillisecond);

}  // namespace
