/*
 * Counts down one held buff and fires its tick action, while its times, that action and its
 * removal come from outside, in BuffSystem.
 */
#include "game/battle/BuffEntity.h"

#include "engine/core/Log.h"
#include "game/battle/BattleConfig.h"
#include "game/battle/FxHolder.h"

namespace game {

BuffEntity::BuffEntity(int id) {
    if (auto row = BattleConfig::Find<BuffInfo>(id)) {
        ConfigInfo = std::move(*row);
    } else {
        found_ = false;
        eng::Log::Error("[BuffEntity] no row " + std::to_string(id) + " in table " + std::string(TABLE_NAME));
    }
}

BuffEntity::BuffEntity(BuffInfo info) : ConfigInfo(std::move(info)) {}

void BuffEntity::OnAdd(IBuffable*) {
    hasFirstShot = true;
}

void BuffEntity::OnTrick(IBuffable* affector) {
    if (OnTriggerHandler) OnTriggerHandler(affector);
}

void BuffEntity::OnFinish(IBuffable*) {
    FxHolder* h = fxHolder.Get();
    // A pooled holder may have been restarted for another buff, so only a matching serial lets
    // this one stop it.
    if (h && h->SpawnSerial() == fxSerial && h->fxState == FxHolder::FX_STATE::playing) h->StopFx();
}

void BuffEntity::UpdateBuff(IBuffable* affector, float deltaTime) {
    RestTime -= deltaTime;
    // The test comes before the time is added and is strict: at a rate of 1 s and steps of 0.25 s,
    // the action runs on the 6th call and then on every 5th.
    if (trickTimer > TriggerRate) {
        OnTrick(affector);
        trickTimer = 0.f;
    }
    trickTimer += deltaTime;
}

}  // namespace game
