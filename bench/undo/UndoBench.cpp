#include <benchmark/benchmark.h>

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UndoManager.h"

namespace {

constexpr int actionCount = 10000;

// A value whose setter registers its inverse, as model objects do, so undoing also records the redo.
struct Field {
    base::UndoManager& undo;
    int value = 0;
    void set(int newValue) {
        const int old = value;
        value = newValue;
        undo.registerUndo(this, [this, old] { set(old); });
    }
};

struct Fixture {
    base::VirtualClock clock;
    base::RunLoop loop{clock};
    base::NotificationCenter center;
    base::UndoManager undo{&loop, &center};
    Field field{undo};
};

void registerGrouped(Fixture& f) {
    const base::UndoGroup group(&f.undo);
    for (int i = 0; i < actionCount; ++i) f.field.set(i);
}

// Times `work` on a fresh fixture prepared by `setup`; making and freeing the fixture is not timed.
template <typename Setup, typename Work>
void measure(benchmark::State& state, Setup setup, Work work) {
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<Fixture>();
        setup(*f);
        state.ResumeTiming();
        work(*f);
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * actionCount);
}

void nothing(Fixture&) {}

// 10 000 registrations in one explicit group.
void BM_RegisterOneGroup(benchmark::State& state) { measure(state, nothing, registerGrouped); }

// 10 000 steps of one action each, every one in its own group.
void BM_RegisterSeparateGroups(benchmark::State& state) {
    measure(state, nothing, [](Fixture& f) {
        for (int i = 0; i < actionCount; ++i) {
            const base::UndoGroup group(&f.undo);
            f.field.set(i);
        }
    });
}

// Undoing one step of 10 000 actions, which records the 10 000 actions of its redo.
void BM_UndoOneGroup(benchmark::State& state) {
    measure(state, registerGrouped, [](Fixture& f) {
        f.undo.undo();
        benchmark::DoNotOptimize(f.field.value);
    });
}

}  // namespace

BENCHMARK(BM_RegisterOneGroup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegisterSeparateGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoOneGroup)->Unit(benchmark::kMicrosecond);
