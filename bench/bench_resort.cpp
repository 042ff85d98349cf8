// Frame cost of the finished resort with many tourists walking, queueing and using its places,
// against the navigation crowd's update alone for the same agents in the same frames (crowd_ms:
// the navigation system's whole per-frame walk update of its agents: steering, moving along the
// corridors, arriving, writing positions and headings to the transforms), with the
// number of tourists walking (the crowd's agents), the allocations per frame and the heap each
// tourist holds once the crowd has spread (operator new and Detour's allocator both counted).
//   bench_resort            100, 1,000, 2,000, 5,000 and 10,000 tourists
// The tourists are made directly, spread over the island with their behaviour switched on (no
// boats, no check-in line), and measured after a minute of game time, once they have spread.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <recastnavigation/DetourAlloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/CountingHeap.h"
#include "bench/ResortBenchSupport.h"
#include "engine/ai/BehaviorTree.h"
#include "engine/assets/AssetLoader.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "game/config/ConfigMgr.h"
#include "game/config/Scene01Info.h"
#include "game/data/DataMgr.h"
#include "game/framework/EventMgr.h"
#include "game/framework/Singleton.h"
#include "game/resort/ResortBootstrap.h"
#include "game/resort/Tourist.h"
#include "game/resort/TouristSystem.h"
#include "game/resources/ResPoolMgr.h"

namespace {
std::atomic<long long> g_allocations{0};
std::atomic<long long> g_liveBlocks{0};
std::atomic<long long> g_liveBytes{0};

void* DetourAlloc(std::size_t n, dtAllocHint) {
    return counting_heap::Allocate(n);
}
[[maybe_unused]] const bool g_detourCounted = (dtAllocSetCustom(DetourAlloc, counting_heap::Free), true);
}  // namespace

// Counts allocations and the live heap.
void counting_heap::OnAllocated(void* p, std::size_t) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}
void counting_heap::OnFreed(void* p) {
    g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
}

namespace {

constexpr double kSpreadSeconds = 60.0;

using namespace resort_bench;

void BM_ResortFrame(benchmark::State& state) {
    const int tourists = static_cast<int>(state.range(0));
    ResetGame();
    DataDir data;
    auto engine = StartEngine(data);
    if (!EnterFinishedResort(*engine)) {
        state.SkipWithError("the resort could not be entered");
        return;
    }
    // A few frames first so that what every resort holds (pools, caches) is not put on the tourists.
    engine->RunSeconds(1.0, kDt);
    const long long blocksBefore = g_liveBlocks.load();
    const long long bytesBefore = g_liveBytes.load();
    AddTourists(*engine, tourists);
    engine->RunSeconds(kSpreadSeconds, kDt);
    const double blocksPerTourist = static_cast<double>(g_liveBlocks.load() - blocksBefore) / tourists;
    const double bytesPerTourist = static_cast<double>(g_liveBytes.load() - bytesBefore) / tourists;

    const auto& stats = engine->System<eng::NavSystem>().stats();
    double crowd = 0;
    double nav = 0;
    double frame = 0;
    double frameCpu = 0;
    long long walking = 0;
    int frames = 0;
    const long long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        engine->Tick(kDt);
        frameCpu += ThreadCpuSeconds() - c0;
        frame += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        crowd += stats.crowdSeconds;
        nav += stats.tickSeconds;
        walking += stats.walking;
        ++frames;
    }
    state.counters["frame_ms"] = benchmark::Counter(frame * 1e3 / frames);
    // On a busy machine the wall clock also counts the time other processes had the core.
    state.counters["frame_cpu_ms"] = benchmark::Counter(frameCpu * 1e3 / frames);
    state.counters["crowd_ms"] = benchmark::Counter(crowd * 1e3 / frames);
    // The whole navigation phase: the crowd plus planning the new walks' paths.
    state.counters["nav_ms"] = benchmark::Counter(nav * 1e3 / frames);
    state.counters["ratio"] = benchmark::Counter(crowd > 0 ? frame / crowd : 0.0);
    state.counters["us_per_tourist"] = benchmark::Counter(frame * 1e6 / frames / tourists);
    state.counters["walking"] = benchmark::Counter(static_cast<double>(walking) / frames);
    state.counters["tourists"] = benchmark::Counter(tourists);
    state.counters["heap_B_per_tourist"] = benchmark::Counter(bytesPerTourist);
    state.counters["blocks_per_tourist"] = benchmark::Counter(blocksPerTourist);
    // Allocations come with events (a visit starts, a payment runs), not with the frame itself.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - allocationsBefore) / frames);
    engine.reset();
    ResetGame();
}

}  // namespace

BENCHMARK(BM_ResortFrame)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_MAIN();
