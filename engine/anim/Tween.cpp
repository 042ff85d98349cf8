/*
 * Runs tweens in a pool of reusable slots and hands out handles made of a slot index and a
 * generation. A factory function fills Params, Create() turns them into a slot, and Tick() steps
 * it on later frames: wait out the delay, Capture() the start, Apply() the eased value, Finish().
 * User callbacks run in the middle of this and may make or kill tweens, which can grow slots_ or
 * give a slot to another tween. Code that goes on after such a callback therefore indexes slots_
 * afresh, and Tick(), Kill() and Apply() compare the generation before they carry on with the
 * slot.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/anim/IColorTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

// Null when there is no engine or no manager in it. Handles and the kill functions go through here
// and then have nothing to do; the factories use MakeManager() instead.
TweenManager* Manager() {
    return Engine::Exists() ? Engine::Get().FindSystem<TweenManager>() : nullptr;
}
TweenManager& MakeManager() {
    return Engine::Get().System<TweenManager>();
}

// Same convention as Transform: z, then x, then y.
glm::quat FromEuler(const glm::vec3& deg) {
    // A quaternion product applies its right factor first, so the factors stand in reverse order.
    // For (0, 90, 0) the x and z factors are identity and r.y is about 1.571, a quarter turn about
    // y.
    const glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Turns a std::exception from a user callback into a log line, so that one failing callback does
// not end the pass over the other tweens. Capture() uses the result to tell whether a start value
// was read.
template <class F>
bool Guarded(const char* what, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween ") + what + " failed: " + e.what());
    }
    return false;
}

}  // namespace

// ---- Tween handle -----------------------------------------------------------------------------

Tween& Tween::SetDelay(float seconds) {
    // Find() gives null for a tween that is over, so setters on a stale or default handle change
    // nothing and still chain. The delay is subtracted from elapsed at each step, so changing it
    // on a running tween shifts its progress.
    if (auto* m = Manager())
        if (auto* s = m->Find(index_, generation_)) s->delay = std::max(0.f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* m = Manager())
        if (auto* s = m->Find(index_, generation_)) s->ease = ease;
    return *this;
}

// Replaces an earlier action instead of adding to it. On a tween that has already ended the action
// is dropped and does not run.
Tween& Tween::OnComplete(std::function<void()> action) {
    if (auto* m = Manager())
        if (auto* s = m->Find(index_, generation_)) s->onComplete = std::move(action);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* m = Manager())
        if (auto* s = m->Find(index_, generation_)) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetLink(Object* owner) {
    if (auto* m = Manager())
        if (auto* s = m->Find(index_, generation_)) {
            // hasLink is kept beside the handle because a handle whose object was destroyed reads
            // as empty, just like one that was not set. Alive() has to tell the two apart. Passing
            // null takes the link off again.
            s->link = owner;
            s->hasLink = owner != nullptr;
        }
    return *this;
}

void Tween::Kill(bool complete) {
    // The manager's Kill() works on a bare index, so the generation must be checked first: the
    // slot may belong to another tween by now.
    if (auto* m = Manager())
        if (m->Find(index_, generation_)) m->Kill(index_, complete);
}

bool Tween::IsActive() const {
    auto* m = Manager();
    return m && m->Find(index_, generation_) != nullptr;
}

// ---- Manager ----------------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) {
    engine.AddToPhase(FramePhase::Tweens, this);
}
TweenManager::~TweenManager() = default;

TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    // Free() raises the generation, so a handle holding generation 1 stops matching once its slot
    // has been freed, also when the slot is in use again as generation 2.
    return s.active && s.generation == generation ? &s : nullptr;
}

// A value tween without a link has neither flag set, so it counts as alive until it ends or is
// killed.
bool TweenManager::Alive(const Slot& s) const {
    if (s.hasTarget && !s.target) return false;
    if (s.hasLink && !s.link) return false;
    return true;
}

// Free() leaves times, values and flags behind, so a reused slot has to get them written here; a
// new per-tween field in Slot needs its line here too. The generation is left alone, because old
// handles are told apart by it.
Tween TweenManager::Create(Params params) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // An index is in free_ at most once, so room for as many entries as slots_ can hold is
        // enough.
        free_.reserve(slots_.capacity());  // freeing never allocates during a frame
    }
    Slot& s = slots_[index];
    s.active = true;
    s.started = false;
    s.unscaled = false;
    s.kind = params.kind;
    s.axis = static_cast<std::uint8_t>(params.axis);
    s.ease = kDefaultEase;
    // Tick() skips slots stamped with the current frame. A tween made in frame 10 adds its first
    // delta in frame 11.
    s.createdFrame = Time::frameCount();
    s.target = params.target;
    s.hasTarget = params.target != nullptr;
    s.link.Reset();
    s.hasLink = false;
    s.color = params.color;
    s.fixedFrom = params.fixedFrom;
    s.from = params.from;
    s.to = params.to;
    s.qTo = params.qTo;
    // With a duration of 0 the first step after the delay jumps to the end; Tick() tests for it
    // before it divides.
    s.duration = std::max(0.f, params.duration);
    s.delay = 0.f;
    s.elapsed = 0.f;
    s.get = std::move(params.get);
    s.set = std::move(params.set);
    s.onComplete = nullptr;
    ++active_;
    return Tween(index, s.generation);
}

// Runs at the end of the delay or from a completing Kill(), so the start is the value of that
// moment, not of creation. False does not say whether the slot is still in use, so Tick() checks
// that before freeing it.
bool TweenManager::Capture(std::uint32_t index) {
    Slot& s = slots_[index];
    s.started = true;
    if (s.kind == Kind::Value) {
        if (s.fixedFrom || !s.get) return true;
        // The getter lives in a local while it runs. If it kills this tween, Free() clears the
        // slot's function, and if it makes tweens, slots_ may move and s would dangle; from here
        // on the slot is looked up again.
        std::function<glm::vec4()> get = std::move(s.get);
        glm::vec4 v{0.f};
        const bool ok = Guarded("getter", [&] { v = get(); });
        Slot* again = index < slots_.size() && slots_[index].active ? &slots_[index] : nullptr;
        if (!again) return false;
        again->get = std::move(get);
        // A getter that threw leaves from as Create() stored it, and the tween goes on.
        if (ok) again->from = v;
        return true;
    }
    // For colour tweens this is the object that bounds the life of s.color, so the test has to
    // come before that pointer is used.
    Object* o = s.target.Get();
    if (!o) return false;
    if (s.kind == Kind::Color || s.kind == Kind::Fade) {
        s.from = s.color->GetColor();
        return true;
    }
    auto* t = static_cast<Transform*>(o);
    switch (s.kind) {
        case Kind::Move:
            s.from = glm::vec4(t->position(), 0.f);
            break;
        case Kind::LocalMove:
            s.from = glm::vec4(t->localPosition, 0.f);
            break;
        case Kind::LocalAxis:
            s.from.x = t->localPosition[s.axis];
            break;
        case Kind::Scale:
            s.from = glm::vec4(t->localScale, 0.f);
            break;
        case Kind::Rotate:
            s.qFrom = t->rotation();
            break;
        case Kind::LocalRotate:
            s.qFrom = t->localRotation;
            break;
        default:
            break;
    }
    return true;
}

bool TweenManager::Apply(std::uint32_t index, float e) {
    Slot& s = slots_[index];
    // The end is written as the stored target itself, not through mix or slerp, so the last value
    // carries no rounding. Before that, moving from 0 to 10 at e = 0.25 gives 2.5.
    const bool end = e == 1.f;
    const glm::vec4 v = end ? s.to : glm::mix(s.from, s.to, e);
    if (s.kind == Kind::Value) {
        if (!s.set) return true;
        // Moved out while it runs: the action may kill or replace this very tween.
        std::function<void(const glm::vec4&)> set = std::move(s.set);
        const std::uint32_t gen = s.generation;
        Guarded("update action", [&] { set(v); });
        // Fetched again because the action may have made slots_ grow. The setter goes back only
        // into the same generation; otherwise it would overwrite that of a tween which has taken
        // the slot.
        Slot& again = slots_[index];
        if (!again.active || again.generation != gen) return false;
        again.set = std::move(set);
        return true;
    }
    if (s.kind == Kind::Color) {
        s.color->SetColor(v);
        return true;
    }
    if (s.kind == Kind::Fade) {
        // Reads the present colour and changes alpha alone, so other code can change red, green
        // and blue during a fade. From alpha 1 to 0, e = 0.25 gives 0.75.
        glm::vec4 c = s.color->GetColor();
        c.a = end ? s.to.a : s.from.a + (s.to.a - s.from.a) * e;
        s.color->SetColor(c);
        return true;
    }
    auto* t = static_cast<Transform*>(s.target.Get());
    if (!t) return true;
    switch (s.kind) {
        case Kind::Move:
            t->SetPosition(glm::vec3(v));
            break;
        case Kind::LocalMove:
            t->localPosition = glm::vec3(v);
            break;
        case Kind::LocalAxis:
            // The other two components are not written, so an x and a y tween can run on one
            // transform together.
            t->localPosition[s.axis] = end ? s.to.x : s.from.x + (s.to.x - s.from.x) * e;
            break;
        case Kind::Scale:
            t->localScale = glm::vec3(v);
            break;
        case Kind::Rotate:
            t->SetRotation(end ? s.qTo : glm::slerp(s.qFrom, s.qTo, e));
            break;
        case Kind::LocalRotate:
            t->localRotation = end ? s.qTo : glm::slerp(s.qFrom, s.qTo, e);
            break;
        default:
            break;
    }
    return true;
}

// Does nothing on a slot that is already free; otherwise its index would enter free_ twice and be
// handed to two tweens. Clearing the functions also lets go of what they captured.
void TweenManager::Free(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.active) return;
    s.active = false;
    ++s.generation;
    s.get = nullptr;
    s.set = nullptr;
    s.onComplete = nullptr;
    s.target.Reset();
    s.link.Reset();
    s.color = nullptr;
    free_.push_back(index);
    --active_;
}

// The action is taken out first because Free() clears it. It runs last, so the tween's handle
// already reads inactive inside it and a tween it starts can take the slot.
void TweenManager::Finish(std::uint32_t index) {
    std::function<void()> done = std::move(slots_[index].onComplete);
    Free(index);
    if (done) Guarded("completion action", done);
}

// Completing follows the path of a natural end: capture if not started, write the end value, run
// the action. With a destroyed target or link it is a silent stop, even when complete is set.
void TweenManager::Kill(std::uint32_t index, bool complete) {
    if (!complete || !Alive(slots_[index])) return Free(index);
    const std::uint32_t gen = slots_[index].generation;
    if (!slots_[index].started && !Capture(index)) return Free(index);
    // The getter may have ended this tween and another may hold the slot now; that one must not be
    // jumped to its end.
    if (!slots_[index].active || slots_[index].generation != gen) return;
    if (!Apply(index, 1.f)) return;
    Finish(index);
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    const Handle<Object> h(const_cast<Object*>(target));
    // Tweens that completion actions start meanwhile are left running.
    const auto count = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const Slot& s = slots_[i];
        if (!s.active) continue;
        // One test for both roles, so a tween that has the object as target and as link counts
        // once.
        if ((s.hasTarget && s.target.SameTarget(h)) || (s.hasLink && s.link.SameTarget(h))) {
            // s must not be used after this call: completion actions may grow slots_ and leave the
            // reference dangling.
            Kill(i, complete);
            ++n;
        }
    }
    return n;
}

// Matches the colour interface and not the owner, so other tweens of the same owner keep running.
int TweenManager::KillColorTarget(const IColorTarget* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    const auto count = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const Slot& s = slots_[i];
        if (s.active && s.color == target && (s.kind == Kind::Color || s.kind == Kind::Fade)) {
            Kill(i, complete);
            ++n;
        }
    }
    return n;
}

void TweenManager::KillAll(bool complete) {
    const auto count = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t i = 0; i < count; ++i)
        if (slots_[i].active) Kill(i, complete);
}

void TweenManager::Tick(FramePhase) {
    if (active_ == 0) return;
    const std::uint64_t frame = Time::frameCount();
    const float dt = Time::deltaTime();
    const float udt = Time::unscaledDeltaTime();
    // Tweens made by actions during this pass have this frame's stamp and wait for the next one.
    const auto n = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        {
            // This reference ends with the block, before a callback can run and move slots_.
            Slot& s = slots_[i];
            if (!s.active || s.createdFrame == frame) continue;
            // Tested during the delay too, so a waiting tween whose target or link is destroyed
            // gives its slot back without waiting for its start.
            if (!Alive(s)) {
                Free(i);
                continue;
            }
            s.elapsed += s.unscaled ? udt : dt;
            if (s.elapsed < s.delay) continue;
        }
        const std::uint32_t gen = slots_[i].generation;
        if (!slots_[i].started) {
            // Fails when the target is gone or the getter ended the tween. The slot is freed here
            // only if it still belongs to this tween.
            if (!Capture(i)) {
                if (slots_[i].active && slots_[i].generation == gen) Free(i);
                continue;
            }
            if (!slots_[i].active || slots_[i].generation != gen) continue;
        }
        Slot& s = slots_[i];
        // Time beyond the delay counts as progress, so a long frame does not push the end back.
        // With delay 0.5, duration 2 and elapsed 1.5, run is 1 and the ease gets 0.5.
        const float run = s.elapsed - s.delay;
        const bool done = s.duration <= 0.f || run >= s.duration;
        const float e = done ? 1.f : EaseValue(s.ease, run / s.duration);
        if (!Apply(i, e)) continue;
        if (done && slots_[i].active && slots_[i].generation == gen) Finish(i);
    }
}

// ---- Factory functions ------------------------------------------------------------------------

namespace tween {
namespace {

Tween TransformTween(TweenManager::Kind kind, Transform* target, const glm::vec4& to, float duration,
                     int axis = 0) {
    if (!target) {
        Log::Warning("[Tween] a transform tween was asked for without a target");
        // The default handle's index fails the range test in Find(), so a chain of setters on it
        // does nothing.
        return {};
    }
    TweenManager::Params params;
    params.kind = kind;
    params.target = target;
    params.to = to;
    params.axis = axis;
    params.duration = duration;
    return MakeManager().Create(std::move(params));
}

Tween RotationTween(TweenManager::Kind kind, Transform* target, const glm::vec3& euler, float duration) {
    if (!target) {
        Log::Warning("[Tween] a rotation tween was asked for without a target");
        return {};
    }
    TweenManager::Params params;
    params.kind = kind;
    params.target = target;
    // Converted once, so that the steps slerp between two rotations instead of mixing angles. From
    // 0 to 350 degrees about y this turns 10 degrees backwards.
    params.qTo = FromEuler(euler);
    params.duration = duration;
    return MakeManager().Create(std::move(params));
}

Tween ColorTween(TweenManager::Kind kind, IColorTarget* target, const glm::vec4& to, float duration,
                 Object* owner) {
    if (!target) {
        Log::Warning("[Tween] a colour tween was asked for without a target");
        return {};
    }
    // The owner bounds the target's life; a target that is a scene object bounds its own.
    if (!owner) owner = dynamic_cast<Object*>(target);
    // target is a bare pointer that does not show when its object is destroyed. Without an owner
    // to watch, Alive() could not stop the tween, so none is made.
    if (!owner) {
        Log::Error("[Tween] a colour tween on a target that is not a scene object needs its owner");
        return {};
    }
    TweenManager::Params params;
    params.kind = kind;
    // With the owner stored as target, Kill(owner) also ends its colour tweens.
    params.target = owner;
    params.color = target;
    params.to = to;
    params.duration = duration;
    return MakeManager().Create(std::move(params));
}

// Pads a value with zeros to the vec4 that slots store, so one slot layout serves the four value
// types. vec2(3, 4) travels as (3, 4, 0, 0), and Unpack() takes the leading components back.
template <class V>
glm::vec4 Pack(const V& v) {
    if constexpr (std::is_same_v<V, float>)
        return glm::vec4(v, 0.f, 0.f, 0.f);
    else if constexpr (std::is_same_v<V, glm::vec2>)
        return glm::vec4(v, 0.f, 0.f);
    else if constexpr (std::is_same_v<V, glm::vec3>)
        return glm::vec4(v, 0.f);
    else
        return v;
}

template <class V>
V Unpack(const glm::vec4& v) {
    if constexpr (std::is_same_v<V, float>)
        return v.x;
    else if constexpr (std::is_same_v<V, glm::vec2>)
        return glm::vec2(v);
    else if constexpr (std::is_same_v<V, glm::vec3>)
        return glm::vec3(v);
    else
        return v;
}

template <class V, class Set>
Tween ValueTween(const V& from, const V& to, float duration, Set onUpdate) {
    TweenManager::Params params;
    params.fixedFrom = true;
    params.from = Pack(from);
    params.to = Pack(to);
    params.duration = duration;
    // Without onUpdate the tween still runs its time and its completion action, so it can serve as
    // a plain timer.
    if (onUpdate) params.set = [f = std::move(onUpdate)](const glm::vec4& v) { f(Unpack<V>(v)); };
    return MakeManager().Create(std::move(params));
}

template <class V, class Get, class Set>
Tween GetSetTween(Get getter, Set setter, const V& to, float duration) {
    if (!getter || !setter) {
        Log::Warning("[Tween] a value tween was asked for without a getter or setter");
        return {};
    }
    TweenManager::Params params;
    params.to = Pack(to);
    params.duration = duration;
    params.get = [g = std::move(getter)] { return Pack(g()); };
    params.set = [f = std::move(setter)](const glm::vec4& v) { f(Unpack<V>(v)); };
    return MakeManager().Create(std::move(params));
}

}  // namespace

using K = TweenManager::Kind;

Tween Move(Transform* t, const glm::vec3& to, float d) {
    return TransformTween(K::Move, t, glm::vec4(to, 0.f), d);
}
Tween LocalMove(Transform* t, const glm::vec3& to, float d) {
    return TransformTween(K::LocalMove, t, glm::vec4(to, 0.f), d);
}
Tween LocalMoveX(Transform* t, float to, float d) {
    // The value is spread over the four components, of which Apply() reads x; the last argument
    // picks the axis to write.
    return TransformTween(K::LocalAxis, t, glm::vec4(to), d, 0);
}
Tween LocalMoveY(Transform* t, float to, float d) {
    return TransformTween(K::LocalAxis, t, glm::vec4(to), d, 1);
}
Tween LocalMoveZ(Transform* t, float to, float d) {
    return TransformTween(K::LocalAxis, t, glm::vec4(to), d, 2);
}
Tween Scale(Transform* t, const glm::vec3& to, float d) {
    return TransformTween(K::Scale, t, glm::vec4(to, 0.f), d);
}
Tween Scale(Transform* t, float to, float d) {
    return TransformTween(K::Scale, t, glm::vec4(glm::vec3(to), 0.f), d);
}
Tween Rotate(Transform* t, const glm::vec3& euler, float d) {
    return RotationTween(K::Rotate, t, euler, d);
}
Tween LocalRotate(Transform* t, const glm::vec3& euler, float d) {
    return RotationTween(K::LocalRotate, t, euler, d);
}

Tween Color(IColorTarget* target, const glm::vec4& to, float d, Object* owner) {
    return ColorTween(K::Color, target, to, d, owner);
}
Tween Fade(IColorTarget* target, float alpha, float d, Object* owner) {
    // The zero colour is not written anywhere: for a fade, Apply() uses just the alpha of to.
    return ColorTween(K::Fade, target, glm::vec4(0.f, 0.f, 0.f, alpha), d, owner);
}

Tween Value(float from, float to, float d, std::function<void(float)> f) {
    return ValueTween(from, to, d, std::move(f));
}
Tween Value(const glm::vec2& from, const glm::vec2& to, float d, std::function<void(const glm::vec2&)> f) {
    return ValueTween(from, to, d, std::move(f));
}
Tween Value(const glm::vec3& from, const glm::vec3& to, float d, std::function<void(const glm::vec3&)> f) {
    return ValueTween(from, to, d, std::move(f));
}
Tween Value(const glm::vec4& from, const glm::vec4& to, float d, std::function<void(const glm::vec4&)> f) {
    return ValueTween(from, to, d, std::move(f));
}

Tween To(std::function<float()> g, std::function<void(float)> s, float to, float d) {
    return GetSetTween<float>(std::move(g), std::move(s), to, d);
}
Tween To(std::function<glm::vec2()> g, std::function<void(const glm::vec2&)> s, const glm::vec2& to,
         float d) {
    return GetSetTween<glm::vec2>(std::move(g), std::move(s), to, d);
}
Tween To(std::function<glm::vec3()> g, std::function<void(const glm::vec3&)> s, const glm::vec3& to,
         float d) {
    return GetSetTween<glm::vec3>(std::move(g), std::move(s), to, d);
}
Tween To(std::function<glm::vec4()> g, std::function<void(const glm::vec4&)> s, const glm::vec4& to,
         float d) {
    return GetSetTween<glm::vec4>(std::move(g), std::move(s), to, d);
}

int Kill(Object* target, bool complete) {
    auto* m = Manager();
    return m ? m->KillTarget(target, complete) : 0;
}

int KillColor(IColorTarget* target, bool complete) {
    auto* m = Manager();
    return m ? m->KillColorTarget(target, complete) : 0;
}

void KillAll(bool complete) {
    if (auto* m = Manager()) m->KillAll(complete);
}

// Includes tweens still in their delay, since a slot counts from Create() to Free().
int ActiveCount() {
    auto* m = Manager();
    return m ? m->activeCount() : 0;
}

}  // namespace tween
}  // namespace eng
