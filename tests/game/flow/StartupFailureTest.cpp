#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

using namespace std::chrono_literals;
using testing_support::RunGameCapturing;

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
        const auto run = RunGameCapturing(
            {IR_GAME_BINARY, "--headless", "--seconds", "60", "--data-dir", data.path()}, 60s);
        EXPECT_EQ(run.code, 2) << run.output;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
    }
}

}  // namespace
