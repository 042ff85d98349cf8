#pragma once
// A timeline on a scene object: key frames that move objects of its subtree over time, named
// signals sent to the subtree at given times, and holds where playing waits until Play() is
// called again. It runs on game time. Prefab form:
//   { "type": "Timeline", "playOnAwake": true,
//     "tracks": [ { "target": "Hull", "keys": [ { "t": 0, "position": [0, 0, 90], "euler": [0, 0, 0] },
//                                              { "t": 8, "position": [0, 0, 0], "ease": "OutQuad" } ] } ],
//     "signals": [ { "t": 8, "name": "Arrived", "arg": 5 } ],
//     "holds": [ 8 ] }
// A key animates the local position and/or local rotation (euler degrees) it names; the ease of a
// key shapes the way into it. The length is the last key, signal or hold unless "duration" is set.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Ease.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

class JsonRef;
class PrefabContext;
template <class T>
class Fields;

// Implemented by components that want the signals of a timeline above them.
class ITimelineReceiver {
public:
    virtual ~ITimelineReceiver() = default;
    virtual void OnTimelineSignal(std::string_view name, int arg) = 0;
};

struct TimelineKey {
    float time = 0.f;
    bool hasPosition = false;
    glm::vec3 position{0.f};
    bool hasEuler = false;
    glm::vec3 euler{0.f};
    Ease ease = Ease::Linear;
};

struct TimelineTrack {
    std::string target;  // slash path below the timeline's object; empty for the object itself
    std::vector<TimelineKey> keys;
};

struct TimelineSignal {
    float time = 0.f;
    std::string name;
    int arg = 0;
};

bool ReadField(const JsonRef& v, TimelineKey& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, TimelineTrack& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, TimelineSignal& out, PrefabContext& ctx);

class Timeline : public Component {
    ENG_COMPONENT(Timeline)
public:
    enum class State { Stopped, Playing, Held };

    bool playOnAwake = true;
    float duration = 0.f;  // 0: the last key, signal or hold
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineSignal> signals;
    std::vector<float> holds;

    static void Reflect(Fields<Timeline>& f);

    // Stopped: starts from the beginning. Held: goes on past the hold. Playing: the next hold is
    // passed without stopping (the order came before the timeline got there).
    void Play();
    // Stops where it is; the stopped listeners run.
    void Stop();
    State state() const { return state_; }
    float time() const { return time_; }
    float length() const;

    // Runs when the timeline stops, at its end or through Stop(). Returns an id for removal.
    std::uint64_t AddStoppedListener(std::function<void()> fn);
    void RemoveStoppedListener(std::uint64_t id);

    void Start() override;
    void Update() override;

private:
    void Evaluate(float t);
    void Advance(float dt);
    void SendSignals(float from, float to, bool includeFrom);
    void NotifyStopped();

    State state_ = State::Stopped;
    float time_ = 0.f;
    bool passNextHold_ = false;
    bool firstStep_ = false;  // signals at the very start still have to go out
    std::vector<std::pair<std::uint64_t, std::function<void()>>> stopped_;
    std::uint64_t nextListener_ = 0;
};

}  // namespace eng
