/*
 * Follows the start-up chain from loading the GameStart scene to the UI manager. Creating GameMgr
 * runs the patch step, whose result event starts ResMgr and ConfigMgr; once the config table is
 * read, a second event starts UIMgr. Each link is an EventMgr handler taking an int code, and the
 * tests tell what happened from log texts, from which singletons exist and from whether the
 * handler is still registered. The GameBinary tests run the real program as a separate process and
 * judge it by exit code and log file.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/config/ConfigMgr.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/framework/GameMgr.h"
#include "game/patch/PatchMgr.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/ui/UIMgr.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

using game::CoreEvent;
using game::ECoreEventType;
using game::EventMgr;

// Gives each test an engine running on its own temporary data directory.
class StartupChainTest : public testing_support::EngineTest {
protected:
    // A start scene with the manager and the config label holding one small table.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::make_unique<testing_support::TempDir>();
        testing_support::WriteFile(dir_->path(), "config/Global.csv", "Id,Value\n1,10\n");
        testing_support::WriteFile(
            dir_->path(), "scenes/GameStart.json",
            R"({"objects": [{"name": "GameMgr", "components": [{"type": "GameMgr"}]}]})");
        // The files are written first, so the engine finds the table and the scene in place when
        // it starts.
        StartEngine(dir_->path());
    }
    // ASSERT_NE needs a function returning void. A failure returns from this helper alone, and the
    // calling test goes on.
    void LoadStart() {
        std::string error;
        ASSERT_NE(engine().assets().LoadSceneNow("GameStart", eng::LoadSceneMode::Single, error), nullptr)
            << error;
    }
    // A member, because the config table is still being read in the frames after LoadStart has
    // returned.
    std::unique_ptr<testing_support::TempDir> dir_;
};

// The checks before Frames cover what happens synchronously while the scene loads; those after it
// cover what has to wait for the config table.
TEST_F(StartupChainTest, PatchOffStartsResourcesAndConfigInsideGameMgrStartup) {
    LoadStart();
    // Everything below ran inside the game manager's creation.
    EXPECT_EQ(eng::Time::targetFrameRate(), 30);
    EXPECT_EQ(eng::Time::sleepTimeout(), eng::Time::kNeverSleep);
    EXPECT_TRUE(game::ResMgr::HasInstance());
    EXPECT_TRUE(game::ConfigMgr::HasInstance());
    EXPECT_FALSE(game::PatchMgr::HasInstance());  // disposed of itself
    EXPECT_EQ(game::ResPoolMgr::Instance().transform()->position().y, -10000.f);
    // Kept to compare with the position of "Config ok" later, which proves that the patch step
    // ended before the config was reported ready.
    const int ok = log_->IndexOf("Patch over ok");
    EXPECT_GE(ok, 0);
    EXPECT_GE(log_->IndexOf(" [ConfigMgr] Awake Get ConfigSettings"), 0);
    // The UI manager waits for the config, which takes some frames to load.
    EXPECT_FALSE(game::UIMgr::HasInstance());

    Frames(3);  // locations, then the table
    EXPECT_TRUE(game::ConfigMgr::InitFinished());
    EXPECT_GT(log_->IndexOf("Config ok"), ok);
    EXPECT_TRUE(game::UIMgr::HasInstance());
    EXPECT_TRUE(EventMgr::HasListeners(ECoreEventType::EID_UI_LoadSuccess));
    // Row 1, column Value of the Global table written in SetUp; the cell comes back as text, not
    // as a number.
    EXPECT_EQ(*game::ConfigMgr::Instance().getValue(1, "Value", "Global"), "10");

    // The patch-over handler is gone; a second announcement reaches nobody.
    EXPECT_FALSE(EventMgr::HasListeners(ECoreEventType::EID_PatchMgrOver));
}

// Sends result codes by hand and checks the log text, its level and whether the handler stays.
// Handlers that stay can take another result later; those that leave have done their one job.
TEST_F(StartupChainTest, FailureCodesAndTheirTexts) {
    LoadStart();
    // Take the chain back to its waiting state for the patch step.
    EventMgr::AddEventListener<int>(
        ECoreEventType::EID_PatchMgrOver,
        EventMgr::CoreEventDelegate<int>(&game::GameMgr::Instance(), &game::GameMgr::OnPatchMgrPatchOver));
    // LoadStart has already created ResMgr. Without this, HasInstance could not show which of the
    // dispatches below starts it.
    game::ResMgr::Instance().Dispose();
    log_->Clear();

    // Code 3 stops the chain: a warning, no ResMgr, and the handler keeps waiting.
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_PatchMgrOver, 3));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Warning, "Patch over error"));
    EXPECT_FALSE(game::ResMgr::HasInstance());
    EXPECT_TRUE(EventMgr::HasListeners(ECoreEventType::EID_PatchMgrOver));
    // Code 2 is logged as an error text too, but at Info level, and the chain goes on: ResMgr is
    // created and the handler removed.
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_PatchMgrOver, 2));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "Patch over error "));
    EXPECT_TRUE(game::ResMgr::HasInstance());
    EXPECT_FALSE(EventMgr::HasListeners(ECoreEventType::EID_PatchMgrOver));

    struct Case {
        int id, code;
        eng::LogLevel level;
        const char* text;
        // Whether the id should still have a handler after the dispatch.
        bool staysRegistered;
    };
    // The order of the rows matters: EID_PatchMgrInit with code 0 must come before code 1, because
    // code 1 removes the handler and a later event would reach nobody.
    const Case cases[] = {
        {ECoreEventType::EID_ConfigMgrInit, 0, eng::LogLevel::Warning, "Config error", true},
        {ECoreEventType::EID_ResetApp, 1, eng::LogLevel::Warning, "OnResetApp ok", true},
        {ECoreEventType::EID_ResetApp, 4, eng::LogLevel::Warning, "OnResetApp error", true},
        {ECoreEventType::EID_PatchMgrInit, 0, eng::LogLevel::Warning, "Patch init error", true},
        {ECoreEventType::EID_PatchMgrInit, 1, eng::LogLevel::Warning, "Patch Init ok", false},
        {ECoreEventType::EID_CameraMgrInited, 1, eng::LogLevel::Warning, "OnCameraMgrInited ok", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case, so that the count of 1 belongs to this dispatch alone.
        log_->Clear();
        EventMgr::DispatchEvent(CoreEvent<int>(c.id, c.code));
        EXPECT_EQ(log_->Count(c.level, c.text), 1);
        EXPECT_EQ(EventMgr::HasListeners(c.id), c.staysRegistered);
    }
    // A camera code other than 1 is ignored silently and keeps the handler.
}

// The config handler stays registered after success, so a repeated event runs the next step again.
// Nothing filters out the second UIMgr subscription, and the listener count becomes 2.
TEST_F(StartupChainTest, ConfigDoneTwiceStartsTheNextManagersTwice) {
    LoadStart();
    Frames(3);
    // The normal start must have finished first, since it supplies one of the two "Config ok"
    // lines.
    ASSERT_TRUE(game::UIMgr::HasInstance());
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_ConfigMgrInit, 1));
    EXPECT_EQ(log_->Count(eng::LogLevel::Info, "Config ok"), 2);
    // UIMgr subscribed once per Init.
    EXPECT_EQ(EventMgr::ListenerCount(ECoreEventType::EID_UI_LoadFail), 2);
}

TEST_F(StartupChainTest, DestroyedComponentSingletonIsRebuiltUnderItsClassName) {
    auto& first = game::UIMgr::Instance();
    // A handle shows that the old object is gone; comparing addresses would not, as the new one
    // may land in the same memory.
    eng::Handle<game::UIMgr> old(&first);
    EXPECT_EQ(first.gameObject()->name(), "UIMgr");
    EXPECT_EQ(game::UIMgr::root(), first.transform());
    eng::Destroy(first.gameObject());
    Frames(1);
    EXPECT_FALSE(old);
    auto& second = game::UIMgr::Instance();
    EXPECT_NE(&second, nullptr);
    EXPECT_EQ(second.gameObject()->name(), "UIMgr");
    EXPECT_EQ(second.gameObject()->scene(), engine().scenes().dontDestroyOnLoadScene());
    // A plain singleton: Dispose forgets it, the next Instance is a fresh one.
    game::ResMgr::Instance().CurScene = "x";
    // The instance goes together with its fields, so the "x" set above must not show up in the
    // next one.
    game::ResMgr::Instance().Dispose();
    EXPECT_EQ(game::ResMgr::Instance().CurScene, "");
}

// A normal run ends with code 0, while a missing start scene and a missing assets directory both
// end with code 2. The 120 s limit is for the whole process, far above the one or two seconds of
// play asked for.
TEST(GameBinary, HeadlessRunEndsCleanlyAndReportsThePatchStep) {
    using namespace std::chrono_literals;
    using testing_support::RunGameCapturing;
    testing_support::TempDir data;
    const std::string log = data.path() + "/run.log";
    const auto run = RunGameCapturing(
        {IR_GAME_BINARY, "--headless", "--seconds", "2", "--data-dir", data.path(), "--log", log}, 120s);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(testing_support::Slurp(log).find("Patch over ok"), std::string::npos) << run.output;

    // A start scene that does not exist, or assets that are not there: a clear start-up error.
    const auto bad = RunGameCapturing({IR_GAME_BINARY, "--headless", "--seconds", "1", "--data-dir",
                                       data.path(), "--start-scene", "NoSuchScene"},
                                      120s);
    EXPECT_EQ(bad.code, 2) << bad.output;
    const auto noAssets = RunGameCapturing({IR_GAME_BINARY, "--headless", "--seconds", "1", "--data-dir",
                                            data.path(), "--assets", data.path() + "/none"},
                                           120s);
    EXPECT_EQ(noAssets.code, 2) << noAssets.output;
}

// Forks by hand, because the test needs the process id to signal the game while it is running.
TEST(GameBinary, TerminationSignalEndsTheRunThroughTheQuitPath) {
    testing_support::TempDir data;
    const std::string log = data.path() + "/run.log";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // No --seconds is given, so ending the run is left to the signal.
        execl(IR_GAME_BINARY, IR_GAME_BINARY, "--headless", "--data-dir", data.path().c_str(), "--log",
              log.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit keeps the child from running the test program's own
        // exit handlers, and 127 makes the parent's final check fail.
        _exit(127);
    }
    // Wait until the game is running (its handlers are installed), then ask it to stop.
    for (int i = 0; i < 200; ++i) {
        // The log may not exist yet; a failed open leaves the text empty and the loop tries again.
        FILE* f = std::fopen(log.c_str(), "r");
        std::string text;
        if (f) {
            char buf[4096];
            while (std::size_t n = std::fread(buf, 1, sizeof buf, f)) text.append(buf, n);
            std::fclose(f);
        }
        if (text.find("Patch over ok") != std::string::npos) break;
        // 200 turns of 50 ms give the game about ten seconds to start; after that the signal is
        // sent in either case.
        usleep(50 * 1000);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // False if the signal itself killed the process, so this tells an orderly exit from a sudden
    // death.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
