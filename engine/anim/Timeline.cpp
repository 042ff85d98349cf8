/*
 * Plays keyframe tracks on transforms, sends named signals and pauses at hold times. Each frame
 * Advance picks the time to stop at, poses the targets through Evaluate, sets the new state, then
 * sends the signals passed on the way. Signals and stopped listeners run code that may call back
 * into Play or Stop, so state and time are settled before either goes out.
 */
#include "engine/anim/Timeline.h"

#include <algorithm>
#include <exception>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

ENG_REGISTER_COMPONENT(Timeline);

bool ReadField(const JsonRef& v, TimelineKey& out, PrefabContext& ctx) {
    if (!v.IsObject()) return false;
    if (v.Has("t")) ReadField(v.Get("t"), out.time, ctx);
    // The flag is set only when the value could be read, so a key may carry a position, a rotation
    // or both, and Sample skips it for the channel it lacks.
    if (v.Has("position")) out.hasPosition = ReadField(v.Get("position"), out.position, ctx);
    if (v.Has("euler")) out.hasEuler = ReadField(v.Get("euler"), out.euler, ctx);
    if (v.Has("ease")) {
        const std::string name = v.Get("ease").String();
        if (auto e = EaseFromName(name))
            out.ease = *e;
        else
            Log::Warning("[Timeline] " + ctx.source() + ": unknown ease \"" + name + "\", linear is used");
    }
    return true;
}

bool ReadField(const JsonRef& v, TimelineTrack& out, PrefabContext& ctx) {
    if (!v.IsObject()) return false;
    if (v.Has("target")) ReadField(v.Get("target"), out.target, ctx);
    if (v.Has("keys")) ReadField(v.Get("keys"), out.keys, ctx);
    // Sample stops at the first later key and length() takes the last one, so both need time
    // order. Being stable, the sort keeps keys of equal time in file order, which allows a jump:
    // the first ends the move, the second holds from then on.
    std::stable_sort(out.keys.begin(), out.keys.end(),
                     [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
    return true;
}

bool ReadField(const JsonRef& v, TimelineSignal& out, PrefabContext& ctx) {
    if (!v.IsObject()) return false;
    if (v.Has("t")) ReadField(v.Get("t"), out.time, ctx);
    if (v.Has("name")) ReadField(v.Get("name"), out.name, ctx);
    if (v.Has("arg")) ReadField(v.Get("arg"), out.arg, ctx);
    return true;
}

void Timeline::Reflect(Fields<Timeline>& f) {
    f.Add("playOnAwake", &Timeline::playOnAwake)
        .Add("duration", &Timeline::duration)
        .Add("tracks", &Timeline::tracks)
        .Add("signals", &Timeline::signals)
        .Add("holds", &Timeline::holds);
}

// A positive duration wins even when keys lie beyond it. Otherwise the latest key, signal or hold
// counts: keys to 2, a signal at 3 and a hold at 2.5 give 3.
float Timeline::length() const {
    if (duration > 0.f) return duration;
    float end = 0.f;
    for (const auto& tr : tracks)
        if (!tr.keys.empty()) end = std::max(end, tr.keys.back().time);
    for (const auto& s : signals) end = std::max(end, s.time);
    for (float h : holds) end = std::max(end, h);
    return end;
}

void Timeline::Start() {
    if (playOnAwake && state_ == State::Stopped) Play();
}

// Starts from the beginning when stopped and resumes when held. While playing it is remembered as
// permission to run through the next hold; further calls do not add up.
void Timeline::Play() {
    switch (state_) {
        case State::Stopped:
            time_ = 0.f;
            passNextHold_ = false;
            firstStep_ = true;
            state_ = State::Playing;
            // Shows the first pose at once, while signals at time 0 wait for the first Advance,
            // which firstStep_ tells to include them.
            Evaluate(0.f);
            break;
        case State::Held:
            state_ = State::Playing;
            break;
        case State::Playing:
            passNextHold_ = true;
            break;
    }
}

void Timeline::Stop() {
    if (state_ == State::Stopped) return;
    // Set before the listeners run, so one of them can call Play and start afresh.
    state_ = State::Stopped;
    NotifyStopped();
}

std::uint64_t Timeline::AddStoppedListener(std::function<void()> fn) {
    if (!fn) return 0;
    stopped_.emplace_back(++nextListener_, std::move(fn));
    return nextListener_;
}

void Timeline::RemoveStoppedListener(std::uint64_t id) {
    std::erase_if(stopped_, [id](const auto& e) { return e.first == id; });
}

void Timeline::Update() {
    Advance(Time::deltaTime());
}

void Timeline::Advance(float dt) {
    if (state_ != State::Playing) return;
    const float from = time_;
    float to = from + std::max(dt, 0.f);
    // The first hold on the way, unless an early play order lets it pass.
    float hold = -1.f;
    for (float h : holds) {
        // A hold at the current time does not count, or resuming from it would stop there again at
        // once.
        if (h <= from || h > to) continue;
        if (hold < 0.f || h < hold) hold = h;
    }
    if (hold >= 0.f && passNextHold_) {
        passNextHold_ = false;
        hold = -1.f;
    }
    const float end = length();
    bool finished = false;
    if (hold >= 0.f) {
        // The rest of the step is dropped: from 1.9 with a dt of 0.2 and a hold at 2.0, time stops
        // at 2.0. The hold is tested before the end, so one exactly at the end holds first, and
        // the timeline finishes after the next Play.
        to = hold;
    } else if (to >= end) {
        to = end;
        finished = true;
    }
    const bool first = firstStep_;
    firstStep_ = false;
    time_ = to;
    Evaluate(to);
    // Set before the signals go out, so a receiver that calls Play here resumes from the hold.
    if (hold >= 0.f) state_ = State::Held;
    if (finished) state_ = State::Stopped;
    SendSignals(from, to, first);
    // A receiver may have changed the state (played, stopped): only a finish it left alone counts.
    if (finished && state_ == State::Stopped && time_ == to) NotifyStopped();
}

void Timeline::SendSignals(float from, float to, bool includeFrom) {
    if (signals.empty() || !gameObject()) return;
    std::vector<ITimelineReceiver*> receivers;
    for (const auto& s : signals) {
        // The start is left out because the previous step already sent it: steps 1 to 2 and 2 to 3
        // send a signal at 2 once.
        const bool due = (s.time > from || (includeFrom && s.time >= from)) && s.time <= to;
        if (!due) continue;
        // Receivers are searched for only once a signal is due, so most frames skip the walk
        // through the children.
        if (receivers.empty()) gameObject()->GetComponentsInChildren<ITimelineReceiver>(receivers);
        for (ITimelineReceiver* r : receivers) {
            try {
                r->OnTimelineSignal(s.name, s.arg);
            } catch (const std::exception& e) {
                Log::Error("[Timeline] signal " + s.name + " failed: " + e.what());
            }
        }
    }
}

namespace {
// Finds the neighbouring keys that have this channel; get returns null for one that lacks it.
// Outside the keyed range the nearest key's value holds, and false means no key has the channel,
// so the target is left alone.
template <class Get>
bool Sample(const std::vector<TimelineKey>& keys, float t, Get get, glm::vec3& out) {
    const TimelineKey* before = nullptr;
    const TimelineKey* after = nullptr;
    for (const auto& k : keys) {
        if (!get(k)) continue;
        if (k.time <= t) {
            before = &k;
        } else {
            after = &k;
            break;
        }
    }
    if (!before && !after) return false;
    if (!after) {
        out = *get(*before);
        return true;
    }
    if (!before) {
        out = *get(*after);
        return true;
    }
    const float span = after->time - before->time;
    const float u = span > 0.f ? (t - before->time) / span : 1.f;
    // The later key's ease shapes the way to it. Between keys at 1 and 3, t = 1.5 gives u = 0.25,
    // which InQuad turns into 0.0625. Angles are mixed per component, so 350 to 10 runs back
    // through 180.
    out = glm::mix(*get(*before), *get(*after), EaseValue(after->ease, u));
    return true;
}
}  // namespace

void Timeline::Evaluate(float t) {
    Transform* self = transform();
    if (!self) return;
    for (const auto& tr : tracks) {
        // Looked up anew at each evaluation, relative to this object; a path that finds nothing
        // skips its track.
        Transform* target = tr.target.empty() ? self : self->Find(tr.target);
        if (!target) continue;
        glm::vec3 v;
        if (Sample(
                tr.keys, t, [](const TimelineKey& k) { return k.hasPosition ? &k.position : nullptr; }, v))
            target->localPosition = v;
        if (Sample(
                tr.keys, t, [](const TimelineKey& k) { return k.hasEuler ? &k.euler : nullptr; }, v))
            target->SetLocalEulerAngles(v);
    }
}

void Timeline::NotifyStopped() {
    // Iterates over a copy because a listener may add or remove listeners. One removed during the
    // round is still called in it.
    const auto listeners = stopped_;
    for (const auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("[Timeline] stopped listener failed: ") + e.what());
        }
    }
}

}  // namespace eng
