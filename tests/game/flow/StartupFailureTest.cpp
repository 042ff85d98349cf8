#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

using namespace std::chrono_literals;
using testing_support::RunGame;
using testing_support::Slurp;

// A damaged copy of a file the game cannot run without, where a patch would have put it: the
// run ends at once with exit code 2 and says why, instead of idling as a blank game.
TEST(StartupFailure, ADamagedSceneOrPageTheGameNeedsEndsTheRunWithCode2) {
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"scenes/BeachHotel01.json", "Start-up failed: the resort scene BeachHotel01 cannot be loaded"},
        {"anim/ProgressController.json",
         "Start-up failed: the progress controller \"ProgressController\" cannot be used"},
        {"ui/UIMainMenu.json", "Start-up failed: the main menu page UIMainMenu cannot be built"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::TempDir data, out;
        testing_support::WriteFile(data.path() + "/AssetsAndroid", c.file, "{ \"objects\": [ damaged");
        const std::string log = out.path() + "/log";
        const int rc = RunGame(
            {IR_GAME_BINARY, "--headless", "--seconds", "60", "--data-dir", data.path(), "--log", log}, 60s);
        EXPECT_EQ(rc, 2) << Slurp(log);
        EXPECT_NE(Slurp(log).find(c.reason), std::string::npos) << Slurp(log);
    }
}

}  // namespace
