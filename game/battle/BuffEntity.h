#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Object.h"
#include "game/battle/IBuffable.h"
#include "game/battle/UnitRef.h"
#include "game/config/BuffInfo.h"

namespace game {

class FxHolder;

// One buff held by or applied to a unit.
class BuffEntity {
public:
    static constexpr std::string_view TABLE_NAME = "Buff";

    // The row is looked up in "Buff"; a missing row is logged and leaves HasConfig() false.
    explicit BuffEntity(int id);
    explicit BuffEntity(BuffInfo info);

    // Source unit of the buff.
    UnitRef<IBuffable> Caster;
    BuffInfo ConfigInfo;
    bool hasCritical = false;
    // Stack count, raised by re-application.
    int Heap = 1;
    float RestTime = -999.f;
    float TriggerRate = 1.f;
    int Shield = 0;
    bool isInfinit = false;
    bool hasFirstShot = false;
    // The effect that follows the unit, and the use of it this buff started (a pooled holder
    // may serve another effect later).
    eng::Handle<FxHolder> fxHolder;
    std::uint32_t fxSerial = 0;
    // Run at each tick with the holding unit.
    std::function<void(IBuffable*)> OnTriggerHandler;
    float trickTimer = 0.f;

    // Takes the source when it is a buff holder; otherwise the buff has none.
    template <class I>
    void GetCaster(const UnitRef<I>& caster) {
        Caster = caster.template As<IBuffable>();
    }
    void OnAdd(IBuffable* affector);
    void OnTrick(IBuffable* affector);
    // Stops the buff's effect if it still shows this buff.
    void OnFinish(IBuffable* affector);
    // One tick step of this buff alone.
    void UpdateBuff(IBuffable* affector, float deltaTime);
    bool HasConfig() const { return found_; }

private:
    bool found_ = true;
};

}  // namespace game
