#include "game/data/DataMgr.h"

#include <cstdint>
#include <limits>

#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Log.h"
#include "game/config/ConfigMgr.h"
#include "game/config/LevelUp01Info.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/util/ObjectBytes.h"

namespace game {

namespace {

std::int32_t SatAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t r = static_cast<std::int64_t>(a) + b;
    if (r > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (r < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

template <class T>
void Announce(int id, T payload) {
    EventMgr::DispatchEvent(CoreEvent<T>(id, std::move(payload)));
}

}  // namespace

void DataMgr::Init() { SingletonComponent<DataMgr>::Init(); }

void DataMgr::LoadPlayerRecord() {
    eng::Log::Info("读取本地数据");
    _characterData = std::make_unique<CharacterData>();
}

CharacterData& DataMgr::characterData() {
    if (!_characterData) LoadPlayerRecord();
    return *_characterData;
}

bool DataMgr::IsPlayed() {
    const CharacterData& c = characterData();
    return c.CurrentLvExp > 0 || c.Level > 1;
}

bool DataMgr::UseMoney(int num) {
    CharacterData& c = characterData();
    if (c.IntMoney < num) return false;
    c.IntMoney = SatAdd(c.IntMoney, -num);
    return true;
}

void DataMgr::EarnMoney(int num) {
    CharacterData& c = characterData();
    c.IntMoney = SatAdd(c.IntMoney, num);
}

void DataMgr::AddExp(int exp) {
    if (exp < 0) return;
    CharacterData& c = characterData();
    c.CurrentLvExp = SatAdd(c.CurrentLvExp, exp);
    const auto level = ConfigMgr::DicToObject<LevelUp01Info>(ConfigMgr::Instance().getLine(c.Level, "LevelUp01"));
    if (!level) return;  // the last level: the experience is kept, there is nothing more to reach
    Announce(ECoreEventType::EID_PlayerGainExp, ExpProgress{c.CurrentLvExp, level->ExpNeed});
    if (c.CurrentLvExp < level->ExpNeed || c.Level == std::numeric_limits<std::int32_t>::max()) return;
    c.Level += 1;
    c.CurrentLvExp = SatAdd(c.CurrentLvExp, -level->ExpNeed);
    EarnMoney(level->LvReward);
    Announce(ECoreEventType::EID_PlayerLvUp, static_cast<int>(level->LvReward));
    // The left-over experience may reach the next level too: look again in 100 ms, adding nothing.
    if (!_levelCheckPending) {
        _levelCheckPending = true;
        StartRoutine(AddExpAgainLater());
    }
}

eng::Task<void> DataMgr::AddExpAgainLater() {
    co_await eng::Seconds(0.1);
    _levelCheckPending = false;
    AddExp(0);
}

void DataMgr::RecordBuilding(const Scene01Info& info) {
    CharacterData& c = characterData();
    c.recordedBuildings.push_back(info);
    c.reccordBytes = FuncUtil::ObjectToBytes(c.recordedBuildings);
}

}  // namespace game
