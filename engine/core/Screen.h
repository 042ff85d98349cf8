#pragma once

namespace eng {

// Size of the game's view in pixels. The window layer sets it; headless runs keep the default.
// Every Engine starts with the default, so one test's resize does not leak into the next.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;
    static constexpr float kDefaultDpi = 96.f;

    static int width();
    static int height();
    static float dpi();
    // Sizes below one pixel are refused (logged) and the old size is kept.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace eng
