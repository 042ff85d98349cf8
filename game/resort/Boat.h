#pragma once
#include <string_view>

#include "engine/anim/Timeline.h"
#include "engine/core/Object.h"
#include "game/framework/MonoBase.h"

namespace eng {
template <class T>
class Fields;
template <class T>
class Task;
class Transform;
}  // namespace eng

namespace game {

// Inside the boat asset: puts tourists ashore at the drop-off point, one per second of game
// time, once the asset's own timeline says the boat is at the jetty.
class Boat : public MonoBase, public eng::ITimelineReceiver {
    ENG_COMPONENT(Boat)
public:
    static constexpr std::string_view kPutdownSignal = "PutdownTourists";
    // While a fill-up runs.
    static constexpr int kFillingUp = 10;

    // New tourists appear at its position and rotation.
    eng::Handle<eng::Transform> outputTrans;
    // Still to put down; 0 or -1 once the boat is done.
    int SpCount = 0;
    // Put down until the people limit is reached instead of a fixed number.
    bool UtilMod = true;
    float tourristInterval = 1.f;

    static void Reflect(eng::Fields<Boat>& f);

    // Starts the drop-off. Fill-up mode ignores count; the fixed mode puts down SpCount tourists
    // when it is above 0, else count.
    void PutdownTourists(int count);
    void OnTimelineSignal(std::string_view name, int arg) override;

private:
    eng::Task<void> FixedLoop(int n);
    eng::Task<void> FillUpLoop();
};

}  // namespace game
