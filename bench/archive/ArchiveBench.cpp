#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

// One node of the graph: ten keyed values, one of which links to the next node, so that a chain of 1 000
// nodes holds 10 000 values and shows the cost of nesting as well as of the keys themselves.
class Node : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "BenchNode"; }

    void encodeWithCoder(base::KeyedArchiver& coder) const override {
        coder.encodeInteger(id, "id");
        coder.encodeReal(weight, "weight");
        coder.encodeBool(visible, "visible");
        coder.encodePoint(position, "position");
        coder.encodeSize(size, "size");
        coder.encodeRect(frame, "frame");
        coder.encodeString(label, "label");
        coder.encodeData(payload, "payload");
        coder.encodeValue(tags, "tags");
        coder.encodeObject(next, "next");
    }

    static base::ObjectPtr decode(base::KeyedUnarchiver& coder) {
        auto n = std::make_shared<Node>();
        n->id = coder.decodeInteger("id");
        n->weight = coder.decodeReal("weight");
        n->visible = coder.decodeBool("visible");
        n->position = coder.decodePoint("position");
        n->size = coder.decodeSize("size");
        n->frame = coder.decodeRect("frame");
        n->label = coder.decodeString("label").value_or("");
        n->payload = coder.decodeData("payload").value_or(base::Data{});
        n->tags = coder.decodeArray("tags", {}).value_or(base::Array{});
        n->next = coder.decodeObjectOfClass<Node>("next", {"BenchNode"});
        return n;
    }

    std::int64_t id = 0;
    double weight = 0.0;
    bool visible = false;
    geom::Point position;
    geom::Size size;
    geom::Rect frame;
    std::string label;
    base::Data payload;
    base::Array tags;
    std::shared_ptr<Node> next;
};

constexpr int kNodes = 1000;

// The nodes are linked into several short chains hanging off one array, so that nesting stays well within
// the archive's depth limit while every node is still a nested object.
base::Value graph() {
    base::Array roots;
    std::shared_ptr<Node> chain;
    for (int i = 0; i < kNodes; ++i) {
        auto n = std::make_shared<Node>();
        n->id = i;
        n->weight = i * 0.5;
        n->visible = i % 2 == 0;
        n->position = {static_cast<float>(i), static_cast<float>(-i)};
        n->size = {40.0f, 30.0f};
        n->frame = {{static_cast<float>(i), 1.0f}, {40.0f, 30.0f}};
        n->label = "node " + std::to_string(i);
        n->payload = base::Data(16, static_cast<std::uint8_t>(i));
        n->tags = base::Array{"shape", i % 7};
        n->next = chain;
        chain = n;
        if (i % 50 == 49) {
            roots.push_back(chain);
            chain = nullptr;
        }
    }
    return roots;
}

void registerNode() {
    static const bool registered = [] {
        base::KeyedUnarchiver::registerClass("BenchNode", {}, Node::decode);
        return true;
    }();
    (void)registered;
}

void BM_KeyedArchiveRoundTrip(benchmark::State& state) {
    registerNode();
    const base::Value root = graph();
    for (auto _ : state) {
        std::optional<base::Data> bytes = base::KeyedArchiver::archivedDataWithRootObject(root);
        std::optional<base::Value> back = base::KeyedUnarchiver::unarchivedValue(*bytes, {"BenchNode"});
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kNodes * 10);
}
BENCHMARK(BM_KeyedArchiveRoundTrip)->Unit(benchmark::kMillisecond);

void BM_KeyedArchiveEncode(benchmark::State& state) {
    const base::Value root = graph();
    std::size_t size = 0;
    for (auto _ : state) {
        std::optional<base::Data> bytes = base::KeyedArchiver::archivedDataWithRootObject(root);
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kNodes * 10);
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_KeyedArchiveEncode)->Unit(benchmark::kMillisecond);

void BM_KeyedArchiveDecode(benchmark::State& state) {
    registerNode();
    const std::optional<base::Data> bytes = base::KeyedArchiver::archivedDataWithRootObject(graph());
    for (auto _ : state) {
        std::optional<base::Value> back = base::KeyedUnarchiver::unarchivedValue(*bytes, {"BenchNode"});
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kNodes * 10);
}
BENCHMARK(BM_KeyedArchiveDecode)->Unit(benchmark::kMillisecond);

// Stands in for an item's style: the small archive that a store writes for every archived attribute of every
// object it saves, so what counts here is the fixed cost of one archive.
class Look : public base::Object, public base::Archivable {
public:
    std::string className() const override { return "BenchLook"; }
    void encodeWithCoder(base::KeyedArchiver& coder) const override {
        coder.encodeString("gradient", "name");
        coder.encodeReal(0.5, "alpha");
        coder.encodeInteger(3, "pattern");
        coder.encodeBool(true, "shadow");
    }
};

void BM_KeyedArchiveSmallObject(benchmark::State& state) {
    const base::Value root(std::make_shared<Look>());
    for (auto _ : state) {
        std::optional<base::Data> bytes = base::KeyedArchiver::archivedDataWithRootObject(root);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedArchiveSmallObject)->Unit(benchmark::kMicrosecond);

}  // namespace
