#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/persistence/ManagedObject.h"
#include "platform/persistence/ManagedObjectContext.h"
#include "platform/persistence/ManagedObjectModel.h"
#include "platform/persistence/PersistentStoreCoordinator.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr int kObjects = 10000;

// Stands in for an item's style: a few numbers and a name, archived with every item.
class Look : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "Look"; }
    void encodeWithCoder(base::KeyedArchiver& coder) const override {
        coder.encodeString(name, "name");
        coder.encodeReal(alpha, "alpha");
        coder.encodeInteger(pattern, "pattern");
        coder.encodeBool(shadow, "shadow");
    }
    static base::ObjectPtr decode(base::KeyedUnarchiver& coder) {
        auto look = std::make_shared<Look>();
        look->name = coder.decodeString("name").value_or("");
        look->alpha = coder.decodeReal("alpha");
        look->pattern = coder.decodeInteger("pattern");
        look->shadow = coder.decodeBool("shadow");
        return look;
    }
    std::string name = "gradient";
    double alpha = 0.5;
    std::int64_t pattern = 3;
    bool shadow = true;
};

std::shared_ptr<const store::ManagedObjectModel> itemModel() {
    using store::AttributeType;
    auto model = std::make_shared<store::ManagedObjectModel>("bench");
    auto& item = model->addEntity("Item");
    for (const char* name : {"ID", "seqn", "shapeType", "dashStyle"}) item.addAttribute(name, AttributeType::UInt32);
    for (const char* name : {"scale", "rotation", "zPosition", "lineWidth", "fontSize"})
        item.addAttribute(name, AttributeType::Float);
    item.addAttribute("closed", AttributeType::Bool)
        .addAttribute("textAlignment", AttributeType::Int32)
        .addAttribute("positionAsString", AttributeType::String)
        .addAttribute("fillColorString", AttributeType::String)
        .addAttribute("fontName", AttributeType::String)
        .addAttribute("style", AttributeType::Archived, {"Look"})
        .addAttribute("textColor", AttributeType::Archived, {"Look"});
    model->addEntity("Ellipse", "Item").addAttribute("a", AttributeType::Float).addAttribute("b", AttributeType::Float);
    model->addFetchRequestTemplate(
        "NotWithShapeType",
        {"Item",
         store::Predicate::compareWithVariable("shapeType", store::Predicate::Operator::NotEqual, "shapeType"),
         {},
         true});
    model->finish(nullptr);
    return model;
}

std::shared_ptr<store::ManagedObjectContext> openContext(const std::shared_ptr<const store::ManagedObjectModel>& model,
                                                         const std::string& path) {
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(model);
    if (!coordinator->addPersistentStore(path)) return nullptr;
    auto context = std::make_shared<store::ManagedObjectContext>();
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

void fill(store::ManagedObjectContext& context) {
    for (int i = 0; i < kObjects; ++i) {
        auto o = context.insertNewObjectForEntityForName(i % 2 ? "Ellipse" : "Item");
        o->setValueForKey(i, "ID");
        o->setValueForKey(i, "seqn");
        o->setValueForKey(i % 10 == 0 ? 11 : 10, "shapeType");
        o->setValueForKey(1.0, "scale");
        o->setValueForKey(0.25, "rotation");
        o->setValueForKey(i, "zPosition");
        o->setValueForKey(3.0, "lineWidth");
        o->setValueForKey(true, "closed");
        o->setValueForKey(1, "textAlignment");
        o->setValueForKey("{120, 340}", "positionAsString");
        o->setValueForKey("{0.2, 0.4, 0.6, 1}", "fillColorString");
        o->setValueForKey("Helvetica", "fontName");
        o->setValueForKey(14.0, "fontSize");
        o->setValueForKey(std::make_shared<Look>(), "style");
        o->setValueForKey(std::make_shared<Look>(), "textColor");
        if (i % 2) {
            o->setValueForKey(40.0, "a");
            o->setValueForKey(30.0, "b");
        }
    }
}

// A store of a large document saved once, and the template request that loading it runs.
struct SavedStore {
    SavedStore() {
        base::KeyedUnarchiver::registerClass("Look", {}, Look::decode);
        auto context = openContext(model, path);
        fill(*context);
        context->save();
    }
    std::shared_ptr<const store::ManagedObjectModel> model = itemModel();
    TemporaryFolder folder;
    std::string path = folder / "data.smd";
    std::optional<store::FetchRequest> request =
        model->fetchRequestFromTemplate("NotWithShapeType", {{"shapeType", 11}});
};

// Inserting the objects of a large document and saving them into a new store. Making the new, empty store and
// context and tearing them down afterwards are neither, and are timed in the whole cycle below instead.
void BM_InsertAndSaveArchivedObjects(benchmark::State& state) {
    auto model = itemModel();
    TemporaryFolder folder;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = folder / (std::to_string(run++) + ".smd");
        auto context = openContext(model, path);
        state.ResumeTiming();
        fill(*context);
        if (!context->save()) state.SkipWithError("save failed");
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InsertAndSaveArchivedObjects)->Unit(benchmark::kMillisecond);

// A store's tables and rows as plain SQLite sees them: the statements that make the tables, and every row of
// the item table as the values SQLite holds, read back from a saved store.
struct PlainRows {
    std::vector<std::string> schema;
    std::string insert;
    std::vector<std::vector<sqlite3_value*>> rows;
    ~PlainRows() {
        for (auto& row : rows)
            for (sqlite3_value* value : row) sqlite3_value_free(value);
    }
};

void readPlainRows(const std::string& path, PlainRows& plain) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        plain.schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT * FROM \"Item\" ORDER BY \"_pk\"", -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    plain.insert = "INSERT INTO \"Item\" VALUES (";
    for (int c = 0; c < columns; ++c) plain.insert += c ? ", ?" : "?";
    plain.insert += ")";
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto& row = plain.rows.emplace_back();
        for (int c = 0; c < columns; ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(statement, c)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// The same rows written by plain SQLite into a new file of the store's page size and journal, in one transaction
// that also makes the tables, as a store's first save does. Opening the file is not timed, as above.
double plainInsertSeconds(const std::string& path, const PlainRows& plain) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE; PRAGMA page_size = 16384", nullptr, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto& sql : plain.schema) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, plain.insert.c_str(), -1, &insert, nullptr);
    for (const auto& row : plain.rows) {
        sqlite3_reset(insert);
        for (std::size_t c = 0; c < row.size(); ++c) sqlite3_bind_value(insert, static_cast<int>(c) + 1, row[c]);
        sqlite3_step(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    sqlite3_close(db);
    return elapsed.count();
}

// Inserting and saving as above, beside a plain SQLite insert of the same rows and bytes, each run timed in turn
// so that both see the same load. The time reported is the store's; "ratio" is the store's time over plain
// SQLite's, from their medians.
void BM_SaveBesidePlainSqlite(benchmark::State& state) {
    base::KeyedUnarchiver::registerClass("Look", {}, Look::decode);
    auto model = itemModel();
    TemporaryFolder folder;
    PlainRows plain;
    {
        auto context = openContext(model, folder / "rows.smd");
        fill(*context);
        context->save();
    }
    readPlainRows(folder / "rows.smd", plain);
    std::vector<double> storeTimes, plainTimes;
    int run = 0;
    for (auto _ : state) {
        const std::string path = folder / (std::to_string(run++) + ".smd");
        auto context = openContext(model, path);
        const auto start = std::chrono::steady_clock::now();
        fill(*context);
        if (!context->save()) state.SkipWithError("save failed");
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        context.reset();
        storeTimes.push_back(elapsed.count());
        state.SetIterationTime(elapsed.count());
        plainTimes.push_back(plainInsertSeconds(folder / (std::to_string(run++) + ".db"), plain));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double plainMedian = median(plainTimes);
    state.counters["sqlite_ms"] = plainMedian * 1e3;
    state.counters["store_ms"] = median(storeTimes) * 1e3;
    state.counters["ratio"] = plainMedian > 0 ? median(storeTimes) / plainMedian : 0.0;
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SaveBesidePlainSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);

// The whole cycle of a new document: the store made, filled, saved and closed, and every object let go.
void BM_NewStoreWholeCycle(benchmark::State& state) {
    auto model = itemModel();
    TemporaryFolder folder;
    int run = 0;
    for (auto _ : state) {
        const std::string path = folder / (std::to_string(run++) + ".smd");
        auto context = openContext(model, path);
        fill(*context);
        if (!context->save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_NewStoreWholeCycle)->Unit(benchmark::kMillisecond);

// Opening a saved document: a new context loads the store and runs the template fetch, as loading into the
// editor does.
void BM_OpenAndFetchByTemplate(benchmark::State& state) {
    SavedStore saved;
    auto& [model, folder, path, request] = saved;
    for (auto _ : state) {
        auto context = openContext(model, path);
        auto result = context->executeFetchRequest(*request);
        if (!result || result->size() != kObjects - kObjects / 10) state.SkipWithError("wrong fetch result");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_OpenAndFetchByTemplate)->Unit(benchmark::kMillisecond);

// Opening as above, then reading every archived value, as the items do when they wake up.
void BM_OpenFetchAndDecodeArchives(benchmark::State& state) {
    SavedStore saved;
    auto& [model, folder, path, request] = saved;
    for (auto _ : state) {
        auto context = openContext(model, path);
        auto result = context->executeFetchRequest(*request);
        for (const auto& object : *result) {
            if (!object->valueForKey("style").isObject() || !object->valueForKey("textColor").isObject())
                state.SkipWithError("an archive did not decode");
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_OpenFetchAndDecodeArchives)->Unit(benchmark::kMillisecond);

// The same fetch once the objects are loaded.
void BM_FetchByTemplateLoaded(benchmark::State& state) {
    base::KeyedUnarchiver::registerClass("Look", {}, Look::decode);
    auto model = itemModel();
    TemporaryFolder folder;
    auto context = openContext(model, folder / "data.smd");
    fill(*context);
    context->save();
    auto request = model->fetchRequestFromTemplate("NotWithShapeType", {{"shapeType", 11}});
    for (auto _ : state) {
        auto result = context->executeFetchRequest(*request);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_FetchByTemplateLoaded)->Unit(benchmark::kMillisecond);

}  // namespace
