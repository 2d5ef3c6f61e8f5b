// The document collection on disk: exchange files out and in, and listing a full organizer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "model/document/SMDocument.h"
#include "platform/foundation/Files.h"
#include "tests/support/TemporaryFolder.h"

using skemo::SMDocument;
namespace fs = std::filesystem;

namespace {

// The generator's fixed seed gives the same bytes on every run, so package sizes and timings stay
// comparable. Each character keeps the low 8 bits of one draw, which leaves nothing for a
// compressor to find.
void writeNoise(const std::string& path, std::size_t bytes, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(bytes, '\0');
    for (auto& c : data) c = static_cast<char>(random() & 0xff);
    std::ofstream(path, std::ios::binary) << data;
}

// A package as a document of about 1 000 items leaves it: a store of that size (exchange files carry the store's
// bytes as they are) and a 2 MB background photo, which does not compress.
void makePackage(const TemporaryDocumentsFolder& folder, const std::string& ID) {
    // Comes first because the streams below create files but not folders: without the package's
    // folder they would write nothing, and report nothing.
    SMDocument::createFilePackageForID(ID);
    std::string store;
    for (int i = 0; i < 1000; ++i) {
        store += "item " + std::to_string(i) + " {{" + std::to_string(i * 3) + ", 40}, {120, 80}} fill {0.200, 0.400, ";
        store += "0.600, 1.000} stroke {0.000, 1.000} label Step " + std::to_string(i) + std::string(420, ' ');
    }
    std::ofstream(folder / (".data/" + ID + ".smp/data.smd")) << store;
    // 2 << 20 is 2 097 152 bytes and 40 << 10 is 40 960; the two seeds differ so that the icon
    // does not repeat the start of the background.
    writeNoise(folder / (".data/" + ID + ".smp/background.png"), 2 << 20, 7);
    writeNoise(folder / (".data/" + ID + ".smp/icon.png"), 40 << 10, 8);
}

void BM_ExportPackage(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    makePackage(folder, "Plan");
    for (auto _ : state) {
        auto bytes = SMDocument::exportToNSDataDocumentWithID("Plan");
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ExportPackage)->Unit(benchmark::kMillisecond);

void BM_ImportPackage(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    makePackage(folder, "Plan");
    SMDocument::exportToDiskDocumentWithID("Plan", true);
    const std::string exchange = folder / "Plan.smdz";
    for (auto _ : state) {
        auto ID = SMDocument::importFromPathGivingID(exchange);
        state.PauseTiming();
        // Each import adds a document, so it is deleted again, outside the timing, under the ID
        // the import gave; otherwise the collection would grow with every iteration.
        if (ID) SMDocument::deleteDocumentWithID(*ID);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportPackage)->Unit(benchmark::kMillisecond);

void BM_ListByDate250(benchmark::State& state) {
    TemporaryDocumentsFolder folder;
    for (int i = 0; i < 250; ++i) {
        const std::string ID = "Document_" + std::to_string(i);
        SMDocument::createFilePackageForID(ID);
        // 7919 and 250 have no common factor, so the 250 dates are all different, a second apart,
        // and out of order with the IDs: i = 1 gives 169 and i = 2 gives 88. The listing therefore
        // has real sorting to do.
        base::Files::setCreationDate(*SMDocument::filePathForID(ID, skemo::DocumentFileTypePackage),
                                     base::Date::fromUnixTime(1.0e9 + (i * 7919) % 250));
    }
    for (auto _ : state) {
        auto list = SMDocument::listByDateAscending(false);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_ListByDate250)->Unit(benchmark::kMillisecond);

}  // namespace
