/*
 * Reads and writes frame time through the current engine's TimeState, or through a local one when
 * no engine exists.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace eng {
namespace {
TimeState& T() {
    // Values set without an engine stay here; they are not carried over to an engine made later.
    static TimeState fallback;
    return Engine::Exists() ? Engine::Get().timeState() : fallback;
}
}  // namespace

float Time::deltaTime() {
    return T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
double Time::time() {
    return T().time;
}
double Time::unscaledTime() {
    return T().unscaledTime;
}
float Time::timeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale is stored as 0, so -2 stops game time instead of running it backwards.
    T().timeScale = scale < 0.f ? 0.f : scale;
}
std::uint64_t Time::frameCount() {
    return T().frameCount;
}
int Time::targetFrameRate() {
    return T().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
int Time::sleepTimeout() {
    return T().sleepTimeout;
}
void Time::SetSleepTimeout(int value) {
    T().sleepTimeout = value;
}

}  // namespace eng
