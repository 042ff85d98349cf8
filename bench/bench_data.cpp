// Cost of one save of the player's records (the work done at every pause, resume and quit), with a
// record of 100 finished buildings, into a real stored-preferences file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Prefs.h"
#include "game/data/DataMgr.h"
#include "game/framework/Singleton.h"

namespace {

game::Scene01Info Building(int i) {
    game::Scene01Info s;
    s.Id = 10000 + i;
    s.Name = "Building_" + std::to_string(i);
    s.IconName = "Icon_Building_" + std::to_string(i);
    s.Decs = "A place tourists pay to use, level " + std::to_string(i % 5 + 1);
    s.Prefab = "Bar_lvl_0" + std::to_string(i % 5 + 1);
    s.Type = i % 6;
    s.Need = i * 150;
    s.IsArea = i % 2;
    s.Lv = i % 5 + 1;
    s.Node = 1 + i % 4;
    s.IncludeBuilding = std::to_string(i + 1) + "|" + std::to_string(i + 2);
    s.BuildingID = 200 + i;
    s.ResName = "Res_" + std::to_string(i);
    s.UseTime = 1500 + i;
    return s;
}

// state.range(1) = 1: every save also rotates the backups (as one save a minute does).
void BM_SaveOnDevice(benchmark::State& state) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    const auto dir = std::filesystem::temp_directory_path() /
                     ("idle-resort-bench-" + std::to_string(std::random_device{}()));
    {
        eng::EngineConfig cfg;
        cfg.dataPath = dir.string();
        eng::Engine engine(cfg);
        game::DataMgr& data = game::DataMgr::Instance();
        for (int i = 0; i < state.range(0); ++i) data.RecordBuilding(Building(i));
        data.AddGold("123456789012345678901234567890");
        auto steady = std::chrono::steady_clock::now();
        data.SetClocks({}, [&steady] { return steady; });
        data.SaveOnDevice();  // the file and its tables exist from here on
        for (auto _ : state) {
            if (state.range(1) == 1) steady += std::chrono::minutes(1);
            if (!data.SaveOnDevice()) state.SkipWithError("the save failed");
        }
        state.counters["record_bytes"] =
            static_cast<double>(engine.prefs().GetString(game::DataMgr::kCharacterKey).size());
    }
    game::detail::ResetAllSingletons();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveOnDevice)
    ->ArgNames({"buildings", "backups"})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
