#pragma once
// Tweens: a value that moves from where it is to a target over a duration, along an easing
// curve. Made by the functions of eng::tween, stepped in FramePhase::Tweens. A tween starts
// counting in the frame after the one it was made in and reads its start value when its delay is
// over, so tweens queued one after another through delays chain cleanly. A tween whose target (or
// link) is destroyed stops silently, without its completion action.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Ease.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

class Transform;
class IColorTarget;

// A weak reference to a running tween; reads inactive once it has completed or been killed.
class Tween {
public:
    Tween() = default;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> action);
    // Real time instead of game time (the tween ignores the time scale).
    Tween& SetUnscaled(bool unscaled = true);
    // Also stop (silently) when this object is destroyed; for value tweens that touch it.
    Tween& SetLink(Object* owner);

    // Stops the tween; with complete, it first jumps to its end value and runs its completion action.
    void Kill(bool complete = false);
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenManager;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0xffffffffu;
    std::uint32_t generation_ = 0;
};

namespace tween {
// Transforms.
Tween Move(Transform* target, const glm::vec3& to, float duration);       // world position
Tween LocalMove(Transform* target, const glm::vec3& to, float duration);  // local position
Tween LocalMoveX(Transform* target, float to, float duration);            // one local axis, the
Tween LocalMoveY(Transform* target, float to, float duration);            // others left as they are
Tween LocalMoveZ(Transform* target, float to, float duration);
Tween Scale(Transform* target, const glm::vec3& to, float duration);  // local scale
Tween Scale(Transform* target, float to, float duration);
Tween Rotate(Transform* target, const glm::vec3& eulerDegrees, float duration);  // world, shortest way
Tween LocalRotate(Transform* target, const glm::vec3& eulerDegrees, float duration);

// Colours. A target that is not itself a scene object needs the owner whose life bounds it.
Tween Color(IColorTarget* target, const glm::vec4& to, float duration, Object* owner = nullptr);
Tween Fade(IColorTarget* target, float alpha, float duration, Object* owner = nullptr);

// Plain values from a fixed start, reported through onUpdate at every step.
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate);
Tween Value(const glm::vec2& from, const glm::vec2& to, float duration,
            std::function<void(const glm::vec2&)> onUpdate);
Tween Value(const glm::vec3& from, const glm::vec3& to, float duration,
            std::function<void(const glm::vec3&)> onUpdate);
Tween Value(const glm::vec4& from, const glm::vec4& to, float duration,
            std::function<void(const glm::vec4&)> onUpdate);
// Plain values read through a getter when the tween starts and written through a setter.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween To(std::function<glm::vec2()> getter, std::function<void(const glm::vec2&)> setter, const glm::vec2& to,
         float duration);
Tween To(std::function<glm::vec3()> getter, std::function<void(const glm::vec3&)> setter, const glm::vec3& to,
         float duration);
Tween To(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter, const glm::vec4& to,
         float duration);

// Kills every tween whose target or link is this object (or every colour tween of this colour
// target); returns how many.
int Kill(Object* target, bool complete = false);
int KillColor(IColorTarget* target, bool complete = false);
void KillAll(bool complete = false);
int ActiveCount();
}  // namespace tween

class TweenManager : public EngineSystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    void Tick(FramePhase phase) override;

    enum class Kind : std::uint8_t {
        Move,
        LocalMove,
        LocalAxis,
        Scale,
        Rotate,
        LocalRotate,
        Color,
        Fade,
        Value
    };
    struct Params {
        Kind kind = Kind::Value;
        Object* target = nullptr;
        IColorTarget* color = nullptr;
        int axis = 0;
        glm::vec4 to{0.f};
        glm::quat qTo{1.f, 0.f, 0.f, 0.f};
        bool fixedFrom = false;
        glm::vec4 from{0.f};
        float duration = 0.f;
        std::function<glm::vec4()> get;
        std::function<void(const glm::vec4&)> set;
    };
    Tween Create(Params params);

    int KillTarget(const Object* target, bool complete);
    int KillColorTarget(const IColorTarget* target, bool complete);
    void KillAll(bool complete);
    int activeCount() const { return active_; }

private:
    friend class Tween;
    struct Slot {
        std::uint32_t generation = 1;
        bool active = false;
        bool started = false;
        bool unscaled = false;
        bool hasTarget = false;
        bool hasLink = false;
        bool fixedFrom = false;
        Kind kind = Kind::Value;
        std::uint8_t axis = 0;
        Ease ease = kDefaultEase;
        std::uint64_t createdFrame = 0;
        Handle<Object> target;
        Handle<Object> link;
        IColorTarget* color = nullptr;
        glm::vec4 from{0.f}, to{0.f};
        glm::quat qFrom{1.f, 0.f, 0.f, 0.f}, qTo{1.f, 0.f, 0.f, 0.f};
        float duration = 0.f;
        float delay = 0.f;
        float elapsed = 0.f;
        std::function<glm::vec4()> get;
        std::function<void(const glm::vec4&)> set;
        std::function<void()> onComplete;
    };
    Slot* Find(std::uint32_t index, std::uint32_t generation);
    bool Alive(const Slot& s) const;
    // Reads the start values; false when the target went away meanwhile.
    bool Capture(std::uint32_t index);
    // Writes the value at eased progress e (exactly the end at e == 1). False if the slot was
    // freed by an update action.
    bool Apply(std::uint32_t index, float e);
    void Free(std::uint32_t index);
    // Frees the slot, then runs its completion action.
    void Finish(std::uint32_t index);
    void Kill(std::uint32_t index, bool complete);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    int active_ = 0;
};

}  // namespace eng
