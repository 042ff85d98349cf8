/*
 * Holds one row of the Skill table: 26 integers and five optional texts, each tied to its column
 * name by Fields. Generic code walks that list to fill or write a record, so nothing here
 * interprets a value or checks a range. Id keys the row, yet the record itself does not enforce
 * uniqueness.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// A battle skill, keyed by `Id`.
struct SkillInfo {
    std::int32_t Id = 0;
    RecordText Name;
    std::int32_t Ascription = 0;
    RecordText Des;
    std::int32_t Lv = 0;
    std::int32_t SkillType = 0;
    std::int32_t Trigger = 0;
    std::int32_t TriggerNum = 0;
    std::int32_t IsNormalAtk = 0;
    std::int32_t SkillChange = 0;
    std::int32_t UseRule = 0;
    std::int32_t TriggerProb = 0;
    std::int32_t IsHit = 0;
    std::int32_t TargSelect = 0;
    std::int32_t StartCD = 0;
    std::int32_t SkillCD = 0;
    std::int32_t AtkRangeType = 0;
    std::int32_t TargetType = 0;
    std::int32_t AtkRange = 0;
    std::int32_t DamRange = 0;
    std::int32_t Distance = 0;
    std::int32_t Missile = 0;
    std::int32_t Multiple = 0;
    std::int32_t MultDelay = 0;
    std::int32_t Buff1Id = 0;
    std::int32_t Skill_Ref = 0;
    RecordText SpellEffect;
    RecordText SkillIcon;
    RecordText SkillImage;
    std::int32_t ActionId = 0;
    // A member added after this also needs an entry in Fields; without one it compiles but keeps
    // its initial value after a read and is missing from the JSON.
    std::int32_t Shake = 0;

    static constexpr std::string_view RecordName = "SkillInfo";
    // The table name lacks the Info ending that RecordName has, so the two cannot stand in for
    // each other in a lookup.
    static constexpr std::string_view TableName = "Skill";
    static constexpr auto Fields() {
        // Walked from left to right, so the order here is the member order in the JSON: Id first,
        // Shake last, 31 in all.
        return std::make_tuple(Field("Id", &SkillInfo::Id), Field("Name", &SkillInfo::Name),
                               Field("Ascription", &SkillInfo::Ascription), Field("Des", &SkillInfo::Des),
                               Field("Lv", &SkillInfo::Lv), Field("SkillType", &SkillInfo::SkillType),
                               Field("Trigger", &SkillInfo::Trigger), Field("TriggerNum", &SkillInfo::TriggerNum),
                               Field("IsNormalAtk", &SkillInfo::IsNormalAtk),
                               Field("SkillChange", &SkillInfo::SkillChange), Field("UseRule", &SkillInfo::UseRule),
                               Field("TriggerProb", &SkillInfo::TriggerProb), Field("IsHit", &SkillInfo::IsHit),
                               Field("TargSelect", &SkillInfo::TargSelect), Field("StartCD", &SkillInfo::StartCD),
                               Field("SkillCD", &SkillInfo::SkillCD), Field("AtkRangeType", &SkillInfo::AtkRangeType),
                               Field("TargetType", &SkillInfo::TargetType), Field("AtkRange", &SkillInfo::AtkRange),
                               Field("DamRange", &SkillInfo::DamRange), Field("Distance", &SkillInfo::Distance),
                               Field("Missile", &SkillInfo::Missile), Field("Multiple", &SkillInfo::Multiple),
                               Field("MultDelay", &SkillInfo::MultDelay), Field("Buff1Id", &SkillInfo::Buff1Id),
                               Field("Skill_Ref", &SkillInfo::Skill_Ref),
                               Field("SpellEffect", &SkillInfo::SpellEffect),
                               Field("SkillIcon", &SkillInfo::SkillIcon), Field("SkillImage", &SkillInfo::SkillImage),
                               Field("ActionId", &SkillInfo::ActionId), Field("Shake", &SkillInfo::Shake));
    }
    // Compares the members themselves, not the list, so a member missing from Fields would make a
    // record differ from its own JSON copy once it held a non-initial value.
    bool operator==(const SkillInfo&) const = default;
};

}  // namespace game
