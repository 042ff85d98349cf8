// The real game binary against kills, damaged stores, full disks and time away: what the player
// finds at the next start.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/Prefs.h"
#include "game/data/DataMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/GameProcess.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::RunGame;
using testing_support::Slurp;
using namespace std::chrono_literals;

// Runs the game as separate processes and judges it by what they leave behind: the exit code, the
// JSON report, the log and the stored record. A typical test plays one run to create a save,
// disturbs the store or cuts the run short, then starts the game again on the same folder. That
// folder is the only state passed between runs. The test opens the store itself only between runs,
// when no game process is using it.
class SaveRunsTest : public ::testing::Test {
protected:
    // A headless run on the data folder `dir` with the given options.
    int Run(const std::string& dir, std::vector<std::string> options, std::chrono::seconds limit = 120s) {
        std::vector<std::string> args = {IR_GAME_BINARY, "--headless", "--data-dir", dir};
        args.insert(args.end(), options.begin(), options.end());
        // Gives the exit code, or -1 when the run is killed at the limit.
        return RunGame(args, limit);
    }
    // Text that is not JSON gives a discarded value instead of an exception here.
    json Report(const std::string& path) { return json::parse(Slurp(path), nullptr, false); }
    json StoredCharacter(const std::string& dir) {
        // The store is open only for this call. An absent record reads as an empty object, a
        // malformed one as a discarded value.
        eng::Prefs prefs(dir + "/prefs.sqlite");
        return json::parse(prefs.GetString(game::DataMgr::kCharacterKey, "{}"), nullptr, false);
    }
    std::vector<std::string> Aside(const std::string& dir) {
        std::vector<std::string> out;
        // rfind at position 0 can match only at the start of the name, so the live prefs.sqlite is
        // not counted.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.sqlite.unreadable-", 0) == 0)
                out.push_back(e.path().filename().string());
        return out;
    }
    testing_support::TempDir data_;
    testing_support::TempDir out_;
};

TEST_F(SaveRunsTest, AKilledRunKeepsTheProgressOfItsLastPurchases) {
    // The run asks for far more play than three seconds allow, so it never reaches the save on
    // quit. What the next start finds was saved during play.
    EXPECT_EQ(Run(data_.path(), {"--autoplay", "--seed", "1", "--seconds", "100000"}, 3s), -1);  // killed
    const std::string report = out_.path() + "/after.json";
    ASSERT_EQ(Run(data_.path(), {"--seconds", "1", "--report", report}), 0);
    const json r = Report(report);
    EXPECT_GT(r["level"].get<int>(), 1) << r.dump();
    EXPECT_GT(r["buildings_finished"].get<int>(), 3) << r.dump();
}

TEST_F(SaveRunsTest, ATruncatedStoreIsKeptAsideAndTheNewGameGoesOn) {
    ASSERT_EQ(Run(data_.path(), {"--autoplay", "--seed", "2", "--seconds", "120"}), 0);
    // SQLite page sizes are powers of two from 512 up, so 5000 bytes ends inside a page. The
    // header at the front survives while later pages are lost.
    fs::resize_file(data_.path() + "/prefs.sqlite", 5000);
    const std::string log = out_.path() + "/second.log";
    const std::string second = out_.path() + "/second.json";
    ASSERT_EQ(Run(data_.path(),
                  {"--autoplay", "--seed", "3", "--seconds", "120", "--log", log, "--report", second}),
              0);
    EXPECT_EQ(Aside(data_.path()).size(), 1u);
    EXPECT_NE(Slurp(log).find("Your saved game could not be read; a copy was kept"), std::string::npos);
    const json r2 = Report(second);
    // With no buildings, the comparison with the third run would also hold for a store that kept
    // nothing.
    ASSERT_GT(r2["buildings_finished"].get<int>(), 0) << r2.dump();

    const std::string third = out_.path() + "/third.json";
    ASSERT_EQ(Run(data_.path(), {"--seconds", "1", "--report", third}), 0);
    const json r3 = Report(third);
    // The third run has no autoplay, so the building count must match exactly, while the level may
    // still rise.
    EXPECT_EQ(r3["buildings_finished"], r2["buildings_finished"]);
    EXPECT_GE(r3["level"].get<int>(), r2["level"].get<int>());
    EXPECT_EQ(Aside(data_.path()).size(), 1u);  // the new store is good: nothing more moved
}

TEST_F(SaveRunsTest, AFullDiskNeverReplacesTheSaveAndTheNextStartWithRoomUsesIt) {
    const std::string first = out_.path() + "/first.json";
    ASSERT_EQ(Run(data_.path(), {"--autoplay", "--seed", "4", "--seconds", "120", "--report", first}), 0);
    const json before = StoredCharacter(data_.path());
    ASSERT_TRUE(before.is_object());
    const std::string binary = IR_GAME_BINARY;
    const std::string after = out_.path() + "/after.json";
    // ASSERT macros need a function returning void, so the callback reports a failure as text, and
    // an empty string means success.
    const std::string failure = testing_support::InFullDisk(data_.path(), [&](const std::string& dir,
                                                                              const auto& fill) {
        fill(true);
        // A whole session on the full disk: it plays, and nothing it does can be saved.
        const int full = RunGame(
            {binary, "--headless", "--data-dir", dir, "--autoplay", "--seed", "5", "--seconds", "120"}, 120s);
        if (full != 0) return "the run on a full disk ended with " + std::to_string(full);
        fill(false);
        if (!Aside(dir).empty()) return std::string("a good store was moved aside");
        const json kept = StoredCharacter(dir);
        // The record includes its save time, so even a save with the same progress would show up
        // here.
        if (kept != before) return "the stored record changed: " + kept.dump();
        const int room =
            RunGame({binary, "--headless", "--data-dir", dir, "--seconds", "1", "--report", after}, 60s);
        if (room != 0) return "the run with room ended with " + std::to_string(room);
        return std::string();
    });
    ASSERT_EQ(failure, "");
    const json r = Report(after);
    const json f = Report(first);
    // The progress is that of the first run; the session with seed 5 left nothing.
    EXPECT_EQ(r["buildings_finished"], f["buildings_finished"]);
    EXPECT_EQ(r["level"], f["level"]);
}

TEST_F(SaveRunsTest, TwoHoursAwayArePaidOnceAtTheNextStart) {
    ASSERT_EQ(Run(data_.path(), {"--autoplay", "--seed", "1", "--seconds", "600"}), 0);
    json c = StoredCharacter(data_.path());
    // Without a positive rate nothing would be paid for the time away.
    ASSERT_GT(c["IncomePerSecond"].get<double>(), 0.0) << c.dump();
    const int money = c["IntMoney"];
    {
        // The save time two hours back, as the game writes it.
        using namespace std::chrono;
        const auto t = system_clock::to_time_t(system_clock::now() - 2h);
        std::tm tm{};
        gmtime_r(&t, &tm);
        char buf[40];
        // The stored value carries its own quotes, as in "2026-06-01T10:00:00Z" with both marks,
        // and is UTC. Without them the game cannot read the time and pays nothing.
        std::strftime(buf, sizeof buf, "\"%Y-%m-%dT%H:%M:%SZ\"", &tm);
        c["OfflineRecord"] = buf;
        eng::Prefs prefs(data_.path() + "/prefs.sqlite");
        ASSERT_TRUE(prefs.SetString(game::DataMgr::kCharacterKey, c.dump()));
    }
    const std::string first = out_.path() + "/first.json";
    const std::string log1 = out_.path() + "/first.log";
    ASSERT_EQ(Run(data_.path(), {"--seconds", "3", "--report", first, "--log", log1}), 0);
    EXPECT_NE(Slurp(log1).find("加载界面UIWelcomeBack"), std::string::npos);  // the popup opened
    const json r = Report(first);
    // Two hours lie below the eight-hour cap, so all 7200 seconds count; the margin covers
    // start-up and rounding to whole seconds.
    EXPECT_NEAR(r["offline_seconds"].get<double>(), 7200, 10) << r.dump();
    ASSERT_GT(r["offline_earnings"].get<int>(), 0) << r.dump();
    EXPECT_EQ(r["money"].get<int>(), money + r["offline_earnings"].get<int>());

    const std::string second = out_.path() + "/second.json";
    const std::string log2 = out_.path() + "/second.log";
    // The first run saved a new time as it quit, so the time away is now under the minute from
    // which earnings are paid.
    ASSERT_EQ(Run(data_.path(), {"--seconds", "0.2", "--report", second, "--log", log2}), 0);
    EXPECT_EQ(Slurp(log2).find("UIWelcomeBack"), std::string::npos);
    const json r2 = Report(second);
    EXPECT_EQ(r2["offline_earnings"], 0);
    EXPECT_EQ(r2["money"], r["money"]);
}

}  // namespace
