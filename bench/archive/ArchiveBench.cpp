#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <memory>
#include <string>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/BinaryPlistReader.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"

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

// The binary lists that decoding is measured on: the 1 000-node graph's archive (argument 0), one small archive
// of the kind a store holds for every archived attribute (1), and a plain list shaped like an exchange file's
// contents, a thousand entries of a few values each (2).
const base::Data& decodeInput(std::int64_t which) {
    static const base::Data large = *base::KeyedArchiver::archivedDataWithRootObject(graph());
    static const base::Data small =
        *base::KeyedArchiver::archivedDataWithRootObject(base::Value(std::make_shared<Look>()));
    static const base::Data plain = [] {
        base::Dictionary entries;
        for (int i = 0; i < 1000; ++i) {
            entries.emplace("entry " + std::to_string(i),
                            base::Dictionary{{"name", "item " + std::to_string(i)},
                                             {"size", i * 3},
                                             {"weight", i * 0.25},
                                             {"bytes", base::Data(24, static_cast<std::uint8_t>(i))}});
        }
        return *base::PropertyList::write(entries, base::PropertyListFormat::Binary);
    }();
    return which == 0 ? large : which == 1 ? small : plain;
}

// Opening a binary list into its table with our reader, against parsing it into a tree with libplist, which is
// what reading did before; and our reader taken on to a value (libplist's tree still had to be converted).
void BM_BinaryListOpenOurs(benchmark::State& state) {
    const base::Data& bytes = decodeInput(state.range(0));
    for (auto _ : state) {
        std::string failure;
        auto list = base::BinaryPlistReader::open(bytes, failure);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryListOpenOurs)->Arg(0)->Arg(1)->Arg(2);

void BM_BinaryListOpenLibplist(benchmark::State& state) {
    const base::Data& bytes = decodeInput(state.range(0));
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryListOpenLibplist)->Arg(0)->Arg(1)->Arg(2);

void BM_BinaryListToValueOurs(benchmark::State& state) {
    const base::Data& bytes = decodeInput(state.range(0));
    for (auto _ : state) {
        std::string failure;
        auto list = base::BinaryPlistReader::open(bytes, failure);
        auto value = list->value(base::BinaryPlistReader::budgetFor(bytes.size()), failure);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BinaryListToValueOurs)->Arg(2);

void BM_SmallArchiveDecode(benchmark::State& state) {
    static const bool registered = [] {
        base::KeyedUnarchiver::registerClass("BenchLook", {}, [](base::KeyedUnarchiver& coder) -> base::ObjectPtr {
            benchmark::DoNotOptimize(coder.decodeString("name"));
            benchmark::DoNotOptimize(coder.decodeReal("alpha"));
            benchmark::DoNotOptimize(coder.decodeInteger("pattern"));
            benchmark::DoNotOptimize(coder.decodeBool("shadow"));
            return std::make_shared<Look>();
        });
        return true;
    }();
    (void)registered;
    const base::Data& bytes = decodeInput(1);
    for (auto _ : state) {
        std::optional<base::Value> back = base::KeyedUnarchiver::unarchivedValue(bytes, {"BenchLook"});
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallArchiveDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
