/*
 * Builds the scene that the benchmarks measure and supplies their clock, time step and temporary
 * data folder. A DataDir comes first and has to outlive the engine that StartEngine creates on it.
 * EnterFinishedResort then drives that engine until the resort is entered, and AddTourists needs
 * the active scene and its mesh from that step. ResetGame clears the state that lives outside the
 * engine, so that one run does not carry over into the next.
 */
#pragma once
// The finished resort with tourists, as the resort and GL frame benchmarks measure it.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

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

namespace resort_bench {

// One frame at 30 per second. The tick limits below count in it: 30 ticks are one second of game
// time.
constexpr double kDt = 1.0 / 30.0;

// The repository's assets, or IR_BENCH_ASSETS (to measure other content with the same code).
inline std::string BenchAssets() {
    // A variable that is set but empty counts as not set.
    const char* other = std::getenv("IR_BENCH_ASSETS");
    return other && *other ? other : IR_SOURCE_ASSETS;
}

// Counts only the time the calling thread spends on a processor. Sleeping, waiting and work done
// on other threads are left out, so take the difference of two calls made on the same thread.
inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct DataDir {
    std::filesystem::path path;
    DataDir() {
        std::random_device rd;
        // The random number keeps benchmarks that run side by side out of each other's folder.
        path = std::filesystem::temp_directory_path() / ("idle-resort-bench-" + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~DataDir() {
        // The error code form does not throw on a failed removal, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline void ResetGame() {
    game::detail::ResetAllSingletons();
    game::EventMgr::Clear();
    game::ConfigMgr::ResetStatics();
}

// A headless engine on `data`, logging only errors, with the benchmarks' seed.
inline std::unique_ptr<eng::Engine> StartEngine(const DataDir& data) {
    eng::EngineConfig cfg;
    cfg.dataPath = data.path.string();
    cfg.assetsPath = BenchAssets();
    auto engine = std::make_unique<eng::Engine>(cfg);
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    // A fixed seed makes the same places and tourists come up in each run, so that timings can be
    // compared.
    eng::Random::Seed(42);
    return engine;
}

// The resort entered with every building finished.
inline bool EnterFinishedResort(eng::Engine& engine) {
    game::ConfigMgr::Instance().Init();
    // Loading the configuration takes some frames, so the engine is ticked until it reports done,
    // for at most 30 ticks. Nothing after this works without the tables, hence the early false.
    for (int i = 0; i < 30 && !game::ConfigMgr::InitFinished(); ++i) engine.Tick(kDt);
    if (!game::ConfigMgr::InitFinished()) return false;
    game::ResPoolMgr::Instance().Init();
    game::DataMgr& data = game::DataMgr::Instance();
    data.characterData().Level = 2;
    if (const auto* t = game::ConfigMgr::Instance().getTable("Scene01"))
        for (const auto& [key, row] : *t) {
            auto info = game::ConfigMgr::DicToObject<game::Scene01Info>(row);
            // Rows marked as areas are skipped; the others are recorded as built. This happens
            // before the scene is loaded, so the resort finds them in the data when it is entered.
            if (info.IsArea == 0) data.RecordBuilding(info);
        }
    bool entered = false;
    engine.assets()
        .LoadScene(game::ResortBootstrap::kSceneName, eng::LoadSceneMode::Single)
        .Completed([&](const auto& op) {
            if (!op.Succeeded()) return;
            // The lambda captures nothing and takes the flag as a parameter. A coroutine copies
            // its parameters into its own frame, but captures stay in the lambda object, which is
            // gone before the task resumes.
            eng::StartDetached([](bool* flag) -> eng::Task<void> {
                co_await game::ResortBootstrap::EnterResort();
                *flag = true;
            }(&entered));
        });
    // Loading and entering both advance with the ticks. The limit of 120 is four seconds of game
    // time, and the result stays false if that was not enough.
    for (int i = 0; i < 120 && !entered; ++i) engine.Tick(kDt);
    return entered;
}

// Tourists as the spawner makes them, at random points of the mesh, already checked in.
inline void AddTourists(eng::Engine& engine, int count) {
    eng::NavMesh* mesh = engine.System<eng::NavSystem>().MeshOf(engine.scenes().activeScene());
    const glm::vec3 lo = mesh->boundsMin();
    const glm::vec3 hi = mesh->boundsMax();
    // The loop has no step of its own: made grows only when a tourist was placed, so a point that
    // misses the mesh is drawn again and the final number is exact.
    for (int made = 0; made < count;) {
        // Drawn in the box around the mesh at height 0. The box also covers gaps and water, so
        // SamplePosition decides, and its point on the mesh is the one used.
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
        // Started last, once the position, the agent and the Tourist are in place for the
        // behaviour to use.
        go->GetComponent<eng::BehaviorTree>()->EnableBehavior();
        ++made;
    }
}

}  // namespace resort_bench
