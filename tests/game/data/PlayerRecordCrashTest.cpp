// The real game binary in child processes: a run that ends saves the records, and a run killed at
// any moment leaves a readable record behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/Prefs.h"
#include "game/data/DataMgr.h"
#include "tests/game/data/PlayerDataFixture.h"

namespace {

namespace fs = std::filesystem;
using game::DataMgr;
using nlohmann::ordered_json;

pid_t Spawn(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(IR_GAME_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The stored character record as it is on disk, read without an engine.
std::string StoredCharacter(const std::string& dataDir) {
    eng::Prefs prefs(dataDir + "/prefs.sqlite");
    return prefs.GetString(DataMgr::kCharacterKey);
}

class PlayerRecordCrashTest : public player_data_test::PlayerDataTest {
protected:
    // The repository's assets; when they hold no design tables yet, the small test tables are
    // added so that the start-up chain reaches the player data.
    std::string GameAssets() {
        assets_ = std::make_unique<testing_support::TempDir>();
        fs::copy(RepoAssets(), assets_->path(), fs::copy_options::recursive);
        if (!fs::is_directory(assets_->path() + "/config"))
            fs::copy(Fixtures() + "/player_data/config", assets_->path() + "/config",
                     fs::copy_options::recursive);
        return assets_->path();
    }
    std::vector<std::string> Args(const std::string& assets, const std::string& log, double seconds) {
        std::vector<std::string> a = {IR_GAME_BINARY, "--headless", "--data-dir", data_->path(),
                                      "--assets",     assets,       "--log",      log};
        if (seconds > 0) {
            a.push_back("--seconds");
            a.push_back(std::to_string(seconds));
        }
        return a;
    }
    // Lets go of the data folder so that a child can use it.
    void StopEngine() {
        engine_.reset();
        testing_support::ResetGameState();
    }
    std::unique_ptr<testing_support::TempDir> assets_;
};

TEST_F(PlayerRecordCrashTest, RecordOfACompletedRunSurvivesAKilledRun) {
    // A player who has played a while.
    {
        DataMgr& d = data();
        game::CharacterData& c = d.characterData();
        c.Level = 7;
        c.IntMoney = 4321;
        c.CurrentNeedBuildingLv = 3;
        d.AddGold("123456789012345678901234567890");
        for (int i = 1; i <= 3; ++i) {
            game::Scene01Info s;
            s.Id = i;
            s.Prefab = "Building" + std::to_string(i);
            d.RecordBuilding(s);
        }
        d.AddFreeDiamond(12);
        d.SaveOnDevice();
    }
    const std::string seeded = prefs().GetString(DataMgr::kCharacterKey);
    StopEngine();
    const std::string assets = GameAssets();

    // First run, to its end: it saves on quit.
    const std::string log1 = data_->path() + "/run1.log";
    const int rc = Wait(Spawn(Args(assets, log1, 2)));
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << ReadText(log1);
    ASSERT_NE(ReadText(log1).find("读取本地数据"), std::string::npos) << ReadText(log1);
    const std::string first = StoredCharacter(data_->path());
    ASSERT_NE(first, seeded);  // written again, with a new save time
    const auto firstJson = ordered_json::parse(first);
    EXPECT_GE(firstJson["Level"], 7);
    EXPECT_NE(firstJson["OfflineRecord"], ordered_json::parse(seeded)["OfflineRecord"]);

    // Second run, killed in the middle.
    const std::string log2 = data_->path() + "/run2.log";
    const pid_t pid = Spawn(Args(assets, log2, 0));
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadText(log2).find("读取本地数据") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGKILL);
    const int killed = Wait(pid);
    ASSERT_TRUE(WIFSIGNALED(killed) && WTERMSIG(killed) == SIGKILL);
    EXPECT_NE(ReadText(log2).find("读取本地数据"), std::string::npos);

    // Third start: the record of the first run, whole and readable.
    EXPECT_EQ(StoredCharacter(data_->path()), first);
    log_->Clear();
    Restart();
    DataMgr& d = data();
    d.LoadOnDevice();
    d.LoadPlayerRecord();
    const game::CharacterData& c = d.characterData();
    // As the first run left it (the resort may have moved money and experience on in that run).
    EXPECT_EQ(c.Level, firstJson["Level"]);
    EXPECT_EQ(c.IntMoney, firstJson["IntMoney"]);
    EXPECT_EQ(c.CurrentLvExp, firstJson["CurrentLvExp"]);
    EXPECT_EQ(c.CurrentNeedBuildingLv, 3);
    EXPECT_EQ(c.Gold, "123456789012345678901234567890");
    ASSERT_EQ(c.recordedBuildings.size(), 3u);
    EXPECT_EQ(c.recordedBuildings[2].Prefab, "Building3");
    EXPECT_EQ(d.accountData().FreeDiamond, 12);
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Warning) << e.text;
}

TEST_F(PlayerRecordCrashTest, AKillAtAnyMomentLeavesAWholeRecord) {
    data().characterData().Level = 5;
    data().SaveOnDevice();
    StopEngine();
    const std::string assets = GameAssets();
    // Short runs (a few tens of milliseconds) killed after growing delays: some die before the
    // quit save, some during it, some after. Every time the stored record is one whole save.
    for (int delayUs = 500; delayUs <= 40000; delayUs += 1500) {
        SCOPED_TRACE(delayUs);
        const pid_t pid = Spawn(Args(assets, data_->path() + "/run.log", 0.5));
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        kill(pid, SIGKILL);
        Wait(pid);
        const auto j = ordered_json::parse(StoredCharacter(data_->path()), nullptr, false);
        ASSERT_TRUE(j.is_object());
        EXPECT_GE(j["Level"], 5);
        EXPECT_TRUE(j["OfflineRecord"].is_string());
    }
}

}  // namespace
