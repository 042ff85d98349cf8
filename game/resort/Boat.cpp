/*
 * Turns the boat timeline's put-down signal into a routine that creates tourists at outputTrans,
 * one per interval. UtilMod picks the routine: a fixed number, or a fill-up that runs until
 * TouristSystem reaches its limit. Both report their end through SpCount, which becomes 0 or -1.
 */
#include "game/resort/Boat.h"

#include <memory>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/resort/TouristSystem.h"

namespace game {

ENG_REGISTER_COMPONENT(Boat);

void Boat::Reflect(eng::Fields<Boat>& f) {
    f.Add("outputTrans", &Boat::outputTrans)
        .Add("SpCount", &Boat::SpCount)
        .Add("UtilMod", &Boat::UtilMod)
        .Add("tourristInterval", &Boat::tourristInterval);
}

void Boat::OnTimelineSignal(std::string_view name, int arg) {
    if (name == kPutdownSignal) PutdownTourists(arg);
}

void Boat::PutdownTourists(int count) {
    if (!outputTrans) {
        // Nobody could come ashore: let the boat go instead of keeping it at the jetty for ever.
        eng::Log::Error("[Boat] " + gameObject()->name() +
                        " has no drop-off point; it leaves without tourists");
        SpCount = 0;
        return;
    }
    if (UtilMod) {
        SpCount = kFillingUp;
        StartRoutine(FillUpLoop());
    } else {
        StartRoutine(FixedLoop(SpCount > 0 ? SpCount : count));
    }
}

eng::Task<void> Boat::FixedLoop(int n) {
    for (int i = 0; i < n; ++i) {
        TouristSystem::Instance().CreateTourist(outputTrans.Get());
        co_await eng::Seconds(tourristInterval);
    }
    SpCount = -1;
}

eng::Task<void> Boat::FillUpLoop() {
    for (;;) {
        // Checked again each round because the drop-off point can vanish while the routine waits.
        if (!outputTrans) {
            SpCount = 0;
            co_return;
        }
        // Shared with the callback, which may outlive this routine and must still have a flag to
        // write to.
        auto created = std::make_shared<bool>(false);
        TouristSystem::Instance().CreateTourist(outputTrans.Get(),
                                                [created](eng::GameObject*) { *created = true; });
        co_await eng::Seconds(tourristInterval);
        // The count includes him only once his object exists.
        while (!*created) co_await eng::NextFrame{};
        // The limit is tested after the landing, so even a full resort is sent one tourist.
        const TouristSystem& spawner = TouristSystem::Instance();
        if (spawner.TotalCount() >= spawner.MaxCount) {
            SpCount = 0;
            co_return;
        }
    }
}

}  // namespace game
