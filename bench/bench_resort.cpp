// Frame cost of the finished resort with many tourists walking, queueing and using its places,
// against the navigation crowd's update alone for the same agents in the same frames, with the
// number of tourists walking (the crowd's agents) and the allocations per frame.
//   bench_resort            100, 1,000 and 5,000 tourists
// The tourists are made directly, spread over the island with their behaviour switched on (no
// boats, no check-in line), and measured after a minute of game time, once they have spread.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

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
}

// Counts the frame's allocations. GCC cannot see that these pair with the operator new below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double kDt = 1.0 / 30.0;
constexpr double kSpreadSeconds = 60.0;

struct DataDir {
    std::filesystem::path path;
    DataDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("idle-resort-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void ResetGame() {
    game::detail::ResetAllSingletons();
    game::EventMgr::Clear();
    game::ConfigMgr::ResetStatics();
}

// The resort entered with every building finished.
bool EnterFinishedResort(eng::Engine& engine) {
    game::ConfigMgr::Instance().Init();
    for (int i = 0; i < 30 && !game::ConfigMgr::InitFinished(); ++i) engine.Tick(kDt);
    if (!game::ConfigMgr::InitFinished()) return false;
    game::ResPoolMgr::Instance().Init();
    game::DataMgr& data = game::DataMgr::Instance();
    data.characterData().Level = 2;
    if (const auto* t = game::ConfigMgr::Instance().getTable("Scene01"))
        for (const auto& [key, row] : *t) {
            auto info = game::ConfigMgr::DicToObject<game::Scene01Info>(row);
            if (info.IsArea == 0) data.RecordBuilding(info);
        }
    bool entered = false;
    engine.assets().LoadScene(game::ResortBootstrap::kSceneName, eng::LoadSceneMode::Single).Completed([&](const auto& op) {
        if (!op.Succeeded()) return;
        eng::StartDetached([](bool* flag) -> eng::Task<void> {
            co_await game::ResortBootstrap::EnterResort();
            *flag = true;
        }(&entered));
    });
    for (int i = 0; i < 120 && !entered; ++i) engine.Tick(kDt);
    return entered;
}

// Tourists as the spawner makes them, at random points of the mesh, already checked in.
void AddTourists(eng::Engine& engine, int count) {
    eng::NavMesh* mesh = engine.System<eng::NavSystem>().MeshOf(engine.scenes().activeScene());
    const glm::vec3 lo = mesh->boundsMin();
    const glm::vec3 hi = mesh->boundsMax();
    for (int made = 0; made < count;) {
        const glm::vec3 p(eng::Random::Range(lo.x, hi.x), 0.f, eng::Random::Range(lo.z, hi.z));
        const auto on = mesh->SamplePosition(p);
        if (!on) continue;
        const std::string key = game::TouristSystem::Instance().GetRandomTouristResource();
        std::string error;
        auto prefab = std::dynamic_pointer_cast<eng::PrefabAsset>(engine.assets().LoadNow(key, error));
        eng::GameObject* go = engine.assets().InstantiateNow(*prefab, nullptr, nullptr);
        go->transform()->SetPosition(*on);
        go->transform()->localScale = glm::vec3(game::TouristSystem::kTouristScale);
        go->AddComponent<eng::NavMeshAgent>()->speed = 2.f * eng::NavMeshAgent::kDefaultSpeed;
        go->AddComponent<game::Tourist>();
        go->GetComponent<eng::BehaviorTree>()->EnableBehavior();
        ++made;
    }
}

void BM_ResortFrame(benchmark::State& state) {
    const int tourists = static_cast<int>(state.range(0));
    ResetGame();
    DataDir data;
    eng::EngineConfig cfg;
    cfg.dataPath = data.path.string();
    cfg.assetsPath = IR_SOURCE_ASSETS;
    auto engine = std::make_unique<eng::Engine>(cfg);
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    eng::Random::Seed(42);
    if (!EnterFinishedResort(*engine)) {
        state.SkipWithError("the resort could not be entered");
        return;
    }
    AddTourists(*engine, tourists);
    engine->RunSeconds(kSpreadSeconds, kDt);

    const auto& stats = engine->System<eng::NavSystem>().stats();
    double crowd = 0;
    long long walking = 0;
    int frames = 0;
    const long long allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        engine->Tick(kDt);
        crowd += stats.crowdSeconds;
        walking += stats.walking;
        ++frames;
    }
    state.counters["crowd_ms"] = benchmark::Counter(crowd * 1e3 / frames);
    state.counters["walking"] = benchmark::Counter(static_cast<double>(walking) / frames);
    state.counters["tourists"] = benchmark::Counter(tourists);
    // Allocations come with events (a visit starts, a payment runs), not with the frame itself.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - allocationsBefore) / frames);
    engine.reset();
    ResetGame();
}

}  // namespace

BENCHMARK(BM_ResortFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
