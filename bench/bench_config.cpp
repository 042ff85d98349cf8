// Table parsing throughput: a generated 10 MB design table through ConfigMgr::getData, and the
// conversion of every parsed row into a record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"
#include "game/config/SkillInfo.h"

namespace {

// A skill-like table: integer and text columns, about 10 MB.
const std::string& Table() {
    // The lambda runs once, on the first call, and the static keeps its result, so both benchmarks
    // work on the same text. Each calls Table() before its timed loop, which keeps generation out
    // of the measurement.
    static const std::string text = [] {
        std::string t =
            "Id,Name,Ascription,Des,Lv,SkillType,Trigger,TriggerNum,IsNormalAtk,SkillChange,UseRule,"
            "TriggerProb,"
            "IsHit,TargSelect,StartCD,SkillCD,AtkRange,Missile,Buff1Id,SpellEffect\r\n";
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            // A linear congruential generator: unsigned overflow wraps modulo 2^32, and the fixed
            // seed gives the same table on every run. The shift drops the low bits, which repeat
            // with short periods.
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        // The size is checked before each row, so the text ends with a whole row and slightly
        // exceeds 10,485,760 bytes.
        for (int id = 1; t.size() < 10u * 1024u * 1024u; ++id) {
            t += std::to_string(id);
            t += ",Skill_";
            t += std::to_string(next() % 1000);
            // Adding a char to a std::string yields a string, so the comma is prepended as text.
            t += ',' + std::to_string(next() % 4) + ",desc of skill " + std::to_string(id);
            for (int k = 0; k < 14; ++k) t += ',' + std::to_string(next() % (k < 10 ? 10 : 20000));
            t += ",Fx_Skill_";
            t += std::to_string(next() % 100);
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

void BM_ParseTable(benchmark::State& state) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    const std::string& text = Table();
    auto& mgr = game::ConfigMgr::Instance();
    std::size_t rows = 0;
    for (auto _ : state) {
        game::ConfigTable table = mgr.getData("Skill", text);
        rows = table.size();
        // Keeps the compiler from discarding a parse whose result is otherwise barely used.
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ParseTable)->Unit(benchmark::kMillisecond);

// Callers that scan a whole table convert each row as they go.
void BM_RowsToRecords(benchmark::State& state) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    // Parsed once outside the loop, so only the row conversion is timed.
    const game::ConfigTable table = game::ConfigMgr::Instance().getData("Skill", Table());
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& [key, row] : table)
            sum += game::ConfigMgr::DicToObject<game::SkillInfo>(row).SkillCD;
        // Using the sum keeps the conversions from being optimised away.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_RowsToRecords)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
