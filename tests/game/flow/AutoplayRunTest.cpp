// The game binary played by its autoplay player for fifteen minutes of game time, then started
// again on the same data: it must come up, earn, level and continue where it stopped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/config/Building01Info.h"
#include "game/config/ConfigMgr.h"
#include "game/resort/ResortEconomy.h"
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
    json Run(const std::string& seconds, const std::string& name, bool autoplay = true) {
        const std::string report = out_.path() + "/" + name + ".json";
        log_path_ = out_.path() + "/" + name + ".log";
        std::vector<std::string> args = {IR_GAME_BINARY, "--headless", "--seconds",  seconds,
                                         "--seed",       "1",          "--data-dir", data_.path(),
                                         "--report",     report,       "--log",      log_path_};
        if (autoplay) args.push_back("--autoplay");
        const auto run = RunGameCapturing(args, 800s);  // a hang guard; sanitizer builds are far slower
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
                if (auto k = kPlaceOfType.find(row->BuildingType); k != kPlaceOfType.end())
                    kinds.insert(k->second);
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
    for (const char* line :
         {"Patch over ok", "Config ok", "读取本地数据", "加载地图", "加载界面UIMainMenu"}) {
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

    // The balancing series: a sample every game minute, play time behind game time once the
    // speed upgrades run, income split by kind (never negative, also when a place is rebuilt at
    // its next level), and the open and first-pay times of every kind.
    const json& series = first["series"];
    ASSERT_EQ(series.size(), 15u);
    for (std::size_t i = 1; i < series.size(); ++i) {
        const json &a = series[i - 1], &b = series[i];
        EXPECT_NEAR(b["t"].get<double>() - a["t"].get<double>(), 60.0, 1.0);
        EXPECT_LE(b["real"].get<double>(), b["t"].get<double>() + 0.1);
        long long byKind = 0;
        for (const auto& [kind, v] : b["income_by_kind"].items()) {
            EXPECT_GE(v.get<long long>(), 0) << kind << " at " << b["t"];
            byKind += v.get<long long>();
        }
        EXPECT_EQ(byKind, b["income_per_min"].get<long long>());
        EXPECT_EQ(b["earned_places"].get<long long>() - a["earned_places"].get<long long>(), byKind);
        EXPECT_GE(b["earned"].get<long long>(), b["earned_places"].get<long long>());
    }
    if (first["speed_level"].get<int>() > 2) {
        EXPECT_LT(series.back()["real"].get<double>(), series.back()["t"].get<double>() - 1.0);
    }
    EXPECT_TRUE(series.back()["price_build"].is_number());
    for (const std::string& kind : earned) {
        const json& k = first["kinds"][kind];
        ASSERT_TRUE(k["opened_real"].is_number()) << kind;
        ASSERT_TRUE(k["first_income_real"].is_number()) << kind;
        EXPECT_LE(k["opened_real"].get<double>(), k["first_income_real"].get<double>()) << kind;
    }
    double lastReal = 0.0;
    for (const json& p : first["purchases"]) {
        EXPECT_GE(p["real"].get<double>(), lastReal);
        lastReal = p["real"].get<double>();
    }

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
    // What each kind of place earned is kept over the restart and grows from there.
    for (const json& p : first["places"]) {
        const auto same = std::find_if(second["places"].begin(), second["places"].end(),
                                       [&](const json& q) { return q["kind"] == p["kind"]; });
        ASSERT_NE(same, second["places"].end()) << p.dump();
        EXPECT_GE((*same)["income"].get<long long>(), p["income"].get<long long>()) << p.dump();
    }

    // Started again without playing: the boats bring the whole limit back within a minute.
    const json third = Run("60", "third", false);
    ASSERT_TRUE(third.is_object());
    EXPECT_GT(third["tourists_alive"].get<int>(), 0);
    EXPECT_EQ(third["tourists_alive"].get<int>(),
              game::ResortEconomy::PeopleLimitOf(third["people_level"].get<int>()));
    EXPECT_FLOAT_EQ(third["speed_time_scale"].get<float>(),
                    game::ResortEconomy::TimeScaleOf(third["speed_level"].get<int>()));
}

}  // namespace
