#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/render/Texture.h"
#include "tests/support/EngineFixture.h"

namespace {

// The window build on a display without hardware: a minute of autoplay ends in a real picture.
TEST(WindowRun, AutoplayMinuteWritesAScreenshotOfTheGame) {
    testing_support::TempDir data;
    const std::string shot = data.path() + "/shot.png";
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
    cmd += IR_GAME_BINARY;
    cmd += " --seconds 60 --autoplay --seed 1 --window 640x360 --data-dir ";
    cmd += data.path();
    cmd += " --screenshot ";
    cmd += shot;
    cmd += " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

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
