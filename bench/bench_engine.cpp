// Frame cost of the engine core: Tick with many components and many running routines.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace {

// Times Engine::Tick with many components that update, many that do not, and many coroutines that
// resume each frame. The component benchmarks share TickWithComponents, so the gap between Ticker
// and Idle shows what the Update calls cost. Each benchmark fills its own engine and runs one
// untimed tick before the loop.
class Ticker : public eng::Component {
    ENG_COMPONENT(Ticker)
public:
    int frames = 0;
    void Update() override { ++frames; }
};

// Has no Update override; it also serves as the host that owns the routines in BM_Tick_Routines.
class Idle : public eng::Component {
    ENG_COMPONENT(Idle)
};

eng::EngineConfig Config() {
    eng::EngineConfig c;
    c.dataPath = (std::filesystem::temp_directory_path() / "idle-resort-bench").string();
    c.assetsPath = IR_SOURCE_ASSETS;
    return c;
}

template <class C>
void TickWithComponents(benchmark::State& state) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    eng::Engine engine(Config());
    for (int i = 0; i < state.range(0); ++i) eng::GameObject::Create("o")->AddComponent<C>();
    // Takes the work of the first frame out of the timing.
    engine.Tick(1.0 / 30);
    for (auto _ : state) engine.Tick(1.0 / 30);
    // Counts one item per object per tick, so the reported rate is comparable across object
    // counts.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Tick_UpdatingComponents(benchmark::State& s) {
    TickWithComponents<Ticker>(s);
}
void BM_Tick_IdleComponents(benchmark::State& s) {
    TickWithComponents<Idle>(s);
}

// Never finishes: each resume adds one and suspends until the next frame. The counter is held by
// raw pointer, so it must stay valid for as long as the routine can be resumed.
eng::Task<void> Forever(int* n) {
    for (;;) {
        ++*n;
        co_await eng::NextFrame{};
    }
}

void BM_Tick_Routines(benchmark::State& state) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    eng::Engine engine(Config());
    int count = 0;
    auto* host = eng::GameObject::Create("host")->AddComponent<Idle>();
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(Forever(&count));
    engine.Tick(1.0 / 30);
    for (auto _ : state) engine.Tick(1.0 / 30);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_Tick_IdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick_UpdatingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tick_Routines)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
