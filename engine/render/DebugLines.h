#pragma once
// Lines drawn for debugging, in world space through the main camera. Each stays for its time in
// game seconds and is drawn at least once, in the first frame rendered after it was added; then
// it is dropped. The list keeps its storage, so drawing lines every frame allocates nothing once
// it has grown to fit. Backends that draw no pixels ignore the lines; the list is kept all the
// same.
#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

struct DebugLine {
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};
    glm::vec4 color{1.f};
    double until = 0.0;  // game time after which it goes
    bool depthTest = true;
};

class DebugLines {
public:
    // seconds at or below 0 (or not a number): one frame.
    void Add(const glm::vec3& from, const glm::vec3& to, const glm::vec4& color, float seconds,
             bool depthTest = true);
    // After a frame was rendered: drops the lines whose time is up at game time `now`.
    void EndFrame(double now);
    void Clear() { lines_.clear(); }

    std::span<const DebugLine> lines() const { return lines_; }
    std::size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }

private:
    std::vector<DebugLine> lines_;
};

}  // namespace eng
