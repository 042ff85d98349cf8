// Twenty seeded runs of the random autoplayer, ten minutes of game time each: every one earns by
// 300 s and buys at least ten times. Too long for every test run: `make autoplay-seeds` runs it
// (it is disabled in the normal suite).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

TEST(AutoplaySeeds, DISABLED_RandomPlayersEarnByFiveMinutesAndKeepBuying) {
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        testing_support::TempDir data, out;
        const std::string report = out.path() + "/r.json", log = out.path() + "/log.txt";
        const int rc = testing_support::RunGame(
            {IR_GAME_BINARY, "--headless", "--autoplay", "random", "--seed", std::to_string(seed),
             "--seconds", "600", "--data-dir", data.path(), "--report", report, "--log", log},
            120s);
        ASSERT_EQ(rc, 0) << testing_support::Slurp(log);
        const json r = json::parse(testing_support::Slurp(report), nullptr, false);
        ASSERT_TRUE(r.is_object());
        ASSERT_TRUE(r["first_income_t"].is_number()) << "no place earned in the whole run";
        const double firstIncome = r["first_income_t"].get<double>();
        const std::size_t purchases = r["purchases"].size();
        long long income = 0;
        for (const json& p : r["places"]) income += p["income"].get<long long>();
        std::printf("seed %2d: first income at %6.1f s, %3zu purchases, income %lld, money %d, %d tourists\n",
                    seed, firstIncome, purchases, income, r["money"].get<int>(),
                    r["tourists_alive"].get<int>());
        EXPECT_LE(firstIncome, 300.0);
        EXPECT_GE(purchases, 10u);
    }
}

}  // namespace
