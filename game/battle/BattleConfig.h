#pragma once
// Row lookups of the battle tables ("Skill", "Buff", "Missile").
#include <optional>
#include <string>

#include "game/config/ConfigMgr.h"

namespace game::BattleConfig {

template <ConfigRecord T>
std::optional<T> Find(const std::string& id) {
    return ConfigMgr::DicToObject<T>(ConfigMgr::Instance().getLine(id, std::string(T::TableName)));
}

template <ConfigRecord T>
std::optional<T> Find(int id) {
    return Find<T>(std::to_string(id));
}

inline const std::string& Text(const RecordText& t) {
    static const std::string empty;
    return t ? *t : empty;
}

}  // namespace game::BattleConfig
