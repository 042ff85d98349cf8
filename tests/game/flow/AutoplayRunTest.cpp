// The game binary played by its autoplay player for fifteen minutes of game time, then started
// again on the same data: it must come up, earn, level and continue where it stopped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/config/Building01Info.h"
#include "game/config/ConfigMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

using testing_support::RunGameCapturing;
using testing_support::Slurp;

// The place kind each building type of the build order opens.
const std::map<int, std::string> kPlaceOfType = {
    {1, "bar"}, {2, "restaurant"}, {3, "swimming_pool"}, {4, "water_house"}, {5, "sunshine_seat"}};

class AutoplayRunTest : public testing_support::EngineTest {
protected:
    json Run(const std::string& seconds, const std::string& name) {
        const std::string report = out_.path() + "/" + name + ".json";
        log_path_ = out_.path() + "/" + name + ".log";
        const auto run = RunGameCapturing({IR_GAME_BINARY, "--headless", "--seconds", seconds, "--autoplay", "--seed", "1",
                                "--data-dir", data_.path(), "--report", report, "--log", log_path_},
                               800s);  // a hang guard: under the thread sanitizer the run is ten times slower
        EXPECT_EQ(run.code, 0) << run.output;
        return json::parse(Slurp(report), nullptr, false);
    }
    // The kinds of earning place that the finished part of the build order has opened.
    std::set<std::string> OpenedKinds(int buildIndex) {
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 20 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        std::set<std::string> kinds;
        for (int i = 1; i < buildIndex; ++i)
            if (auto row = game::ConfigMgr::DicToObject<game::Building01Info>(
                    game::ConfigMgr::Instance().getLine(i, "Building01")))
                if (auto k = kPlaceOfType.find(row->BuildingType); k != kPlaceOfType.end()) kinds.insert(k->second);
        return kinds;
    }
    testing_support::TempDir data_, out_;
    std::string log_path_;
};

TEST_F(AutoplayRunTest, FifteenMinutesOfPlayEarnEverywhereAndTheNextRunGoesOn) {
    const json first = Run("900", "first");
    ASSERT_TRUE(first.is_object());
    const std::string log = Slurp(log_path_);
    std::size_t at = 0;
    for (const char* line : {"Patch over ok", "Config ok", "读取本地数据", "加载地图", "加载界面UIMainMenu"}) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order";
        at = found;
    }
    EXPECT_NEAR(first["game_seconds"].get<double>(), 900.0, 0.5);
    EXPECT_GT(first["tourists_created"].get<int>(), 0);
    EXPECT_GT(first["level"].get<int>(), 1);
    EXPECT_GT(first["buildings_finished"].get<int>(), 0);
    ASSERT_FALSE(first["purchases"].empty());

    // Every kind of place the build order has opened has earned, and nothing else is listed.
    std::set<std::string> earned;
    for (const json& p : first["places"]) {
        EXPECT_GT(p["count"].get<int>(), 0) << p.dump();
        EXPECT_GT(p["income"].get<long long>(), 0) << p.dump();
        EXPECT_GT(p["uses"].get<long long>(), 0) << p.dump();
        earned.insert(p["kind"].get<std::string>());
    }
    EXPECT_EQ(earned, OpenedKinds(first["build_index"].get<int>()));

    // The next run starts from the saved progress.
    const json second = Run("120", "second");
    ASSERT_TRUE(second.is_object());
    EXPECT_GE(second["buildings_finished"].get<int>(), first["buildings_finished"].get<int>());
    EXPECT_GE(second["build_index"].get<int>(), first["build_index"].get<int>());
    EXPECT_GE(second["level"].get<int>(), first["level"].get<int>());
    EXPECT_GE(second["people_level"].get<int>(), first["people_level"].get<int>());
    EXPECT_GE(second["speed_level"].get<int>(), first["speed_level"].get<int>());
    // It rebuilds the resort from the record, not as a new one: no starting money, no first steps.
    int lastBuildPrice = 0;
    for (const json& p : first["purchases"])
        if (p["kind"] == "build") lastBuildPrice = p["price"].get<int>();
    for (const json& p : second["purchases"]) {
        if (p["kind"] != "build") continue;
        EXPECT_GE(p["price"].get<int>(), lastBuildPrice) << p.dump();
    }
    EXPECT_GT(second["tourists_created"].get<int>(), 0);
}

}  // namespace
