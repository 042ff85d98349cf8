#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

// The window build on a display without hardware: a minute of autoplay ends in a real picture.
TEST(WindowRun, AutoplayMinuteWritesAScreenshotOfTheGame) {
    testing_support::TempDir data;
    const std::string shot = data.path() + "/shot.png";
    // Mesa's driver is unloaded when the window closes, so its leftovers cannot be told apart from
    // ours in a sanitizer build; the in-process GL tests watch the renderer's own memory.
    const auto run = testing_support::RunGameCapturing(
        {IR_GAME_BINARY, "--seconds", "60", "--autoplay", "--seed", "1", "--window", "640x360", "--data-dir",
         data.path(), "--screenshot", shot},
        std::chrono::seconds(600),
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(run.code, 0) << run.output;

    std::string error;
    auto image = eng::Texture::LoadFromFile(shot, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width(), 640);
    EXPECT_EQ(image->height(), 360);
    std::set<std::uint32_t> colours;
    const auto& px = image->pixels();
    for (std::size_t i = 0; i + 3 < px.size() && colours.size() < 64; i += 4 * 97)
        colours.insert(px[i] | (px[i + 1] << 8) | (px[i + 2] << 16));
    EXPECT_GE(colours.size(), 16u) << "a picture of the resort, not one flat colour";
}

}  // namespace
