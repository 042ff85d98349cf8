#include "engine/render/DebugLines.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace eng {

void DebugLines::Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float seconds,
                     bool depthTest) {
    const double life = seconds > 0.f ? static_cast<double>(seconds) : 0.0;  // NaN fails the test too
    lines_.push_back({from, to, color, Time::time() + life, depthTest});
}

void DebugLines::EndFrame(double now) {
    // A little slack for durations given in float and frame times summed in double, so that a
    // line of 0.1 s at 30 frames a second goes with the third frame and not one frame later.
    const double t = now + 1e-6;
    lines_.erase(
        std::remove_if(lines_.begin(), lines_.end(), [t](const DebugLine& l) { return t >= l.until; }),
        lines_.end());
}

}  // namespace eng
