#pragma once
#include <cstdint>

namespace eng {

// Frame time as game code reads it. Game time is scaled by timeScale; unscaled time is not.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Screen dimming: -1 means never sleep, -2 the system setting.
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
};

struct TimeState {
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.f;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
    int sleepTimeout = Time::kSystemSetting;
};

}  // namespace eng
