// The game binary's window options, run as a player or a script would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

// The game with the data folder given, in the environment given; fails the test with the
// child's output when its exit code is not the one expected.
void ExpectRun(int expected, const std::vector<std::string>& env, std::vector<std::string> args,
               const std::string& dataDir) {
    args.insert(args.begin(), {IR_GAME_BINARY, "--data-dir", dataDir});
    const auto run = testing_support::RunGameCapturing(args, std::chrono::seconds(300), env);
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(run.code, expected) << line << "\n" << run.output;
}

TEST(GameBinaryWindow, ScreenshotOfTheRequestedSizeFromAnOffscreenWindow) {
    testing_support::TempDir dir;
    const std::string shot = dir.path() + "/start.png";
    const std::string log = dir.path() + "/run.log";
    // Mesa's driver is unloaded when the window closes, so its leftovers cannot be told apart from
    // ours in a sanitizer build; the in-process GL tests watch the renderer's own memory.
    const auto run = testing_support::RunGameCapturing(
        {IR_GAME_BINARY, "--data-dir", dir.path(), "--window", "400x300", "--screenshot", shot,
         "--screenshot-at", "0.5", "--log", log},
        std::chrono::seconds(300), {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"});
    const std::string text = testing_support::Slurp(log);
    if (text.find("No display available") != std::string::npos) GTEST_SKIP() << "no GL context here";
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string png = testing_support::Slurp(shot);
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 400);
    EXPECT_EQ(be32(20), 300);
    EXPECT_NE(text.find("Screenshot written to " + shot), std::string::npos);
}

TEST(GameBinaryWindow, WithoutADisplayItSaysSoAndRunsHeadless) {
    testing_support::TempDir dir;
    const std::string log = dir.path() + "/run.log";
    ExpectRun(0, {"SDL_VIDEODRIVER=dummy"}, {"--seconds", "0.3", "--log", log}, dir.path());
    EXPECT_NE(
        testing_support::Slurp(log).find("No display available (SDL_VIDEODRIVER is dummy); running headless"),
        std::string::npos);

    // A screenshot cannot be had without a window: a clear failure, no file.
    const std::string shot = dir.path() + "/none.png";
    ExpectRun(2, {"SDL_VIDEODRIVER=dummy"}, {"--seconds", "0.3", "--screenshot", shot}, dir.path());
    EXPECT_FALSE(std::filesystem::exists(shot));
    // A window size that is no size is refused before anything starts.
    ExpectRun(2, {"SDL_VIDEODRIVER=dummy"}, {"--seconds", "0.3", "--window", "10x10"}, dir.path());
    ExpectRun(2, {"SDL_VIDEODRIVER=dummy"}, {"--seconds", "0.3", "--window", "big"}, dir.path());
    // Nor a screenshot with no frame named.
    ExpectRun(2, {"SDL_VIDEODRIVER=dummy"}, {"--screenshot", shot}, dir.path());
}

}  // namespace
