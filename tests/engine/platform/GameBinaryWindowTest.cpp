// The game binary's window options, run as a player or a script would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/EngineFixture.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int RunGame(const std::string& env, const std::string& args, const std::string& dataDir) {
    std::string cmd = env;
    cmd += " ";
    cmd += IR_GAME_BINARY;
    cmd += " --data-dir ";
    cmd += dataDir;
    cmd += " ";
    cmd += args;
    cmd += " 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(GameBinaryWindow, ScreenshotOfTheRequestedSizeFromAnOffscreenWindow) {
    testing_support::TempDir dir;
    const std::string shot = dir.path() + "/start.png";
    const std::string log = dir.path() + "/run.log";
    // Mesa's driver is unloaded when the window closes, so its leftovers cannot be told apart from
    // ours in a sanitizer build; the in-process GL tests watch the renderer's own memory.
    const int rc = RunGame("SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0", "--window 400x300 --screenshot " + shot + " --screenshot-at 0.5 --log " + log,
                       dir.path());
    const std::string text = ReadAll(log);
    if (text.find("No display available") != std::string::npos) GTEST_SKIP() << "no GL context here";
    ASSERT_EQ(rc, 0) << text;
    const std::string png = ReadAll(shot);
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
    EXPECT_EQ(RunGame("SDL_VIDEODRIVER=dummy", "--seconds 0.3 --log " + log, dir.path()), 0);
    EXPECT_NE(ReadAll(log).find("No display available (SDL_VIDEODRIVER is dummy); running headless"), std::string::npos);

    // A screenshot cannot be had without a window: a clear failure, no file.
    const std::string shot = dir.path() + "/none.png";
    EXPECT_EQ(RunGame("SDL_VIDEODRIVER=dummy", "--seconds 0.3 --screenshot " + shot, dir.path()), 2);
    EXPECT_FALSE(std::filesystem::exists(shot));
    // A window size that is no size is refused before anything starts.
    EXPECT_NE(RunGame("SDL_VIDEODRIVER=dummy", "--seconds 0.3 --window 10x10", dir.path()), 0);
    EXPECT_NE(RunGame("SDL_VIDEODRIVER=dummy", "--seconds 0.3 --window big", dir.path()), 0);
    // Nor a screenshot with no frame named.
    EXPECT_EQ(RunGame("SDL_VIDEODRIVER=dummy", "--screenshot " + shot, dir.path()), 2);
}

}  // namespace
