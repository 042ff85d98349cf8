/*
 * Maps the "Hero" table to a flat record. Filling goes by column name through the list in
 * Fields(), so the order of columns in the table does not matter, and columns without an entry are
 * ignored. A row that lacks a column leaves that member at its initial value.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <tuple>

#include "game/config/RecordFields.h"

namespace game {

// Row of the "Hero" table; no part of the game reads this table yet.
struct HeroInfo {
    std::int32_t Id = 0;
    RecordText Name;
    RecordText Honor;
    std::int32_t Gender = 0;
    std::int32_t AvatarType = 0;
    // The integer members start at 0, so a missing column, a malformed cell and a cell of "0" all
    // give the same result.
    std::int32_t Health = 0;
    std::int32_t Attack = 0;
    std::int32_t Defense = 0;
    std::int32_t MoveSpeed = 0;
    std::int32_t AtkId = 0;
    std::int32_t AtkRange = 0;
    // Kept as text, unlike AtkId and the skill ids around it, so the loader does no number check
    // on it.
    RecordText ChargeId;
    std::int32_t Skill1Id = 0;
    std::int32_t Skill2Id = 0;
    std::int32_t StartSkill = 0;
    std::int32_t DeadSkill = 0;
    RecordText Prefab;
    std::int32_t Radius = 0;
    std::int32_t BarPos = 0;
    std::int32_t Scale = 0;

    static constexpr std::string_view RecordName = "HeroInfo";
    static constexpr std::string_view TableName = "Hero";
    // Each entry pairs a column name with the member it fills. Changing a member between integer
    // and text needs no change here, as the loader picks the conversion from the member's type.
    static constexpr auto Fields() {
        return std::make_tuple(Field("Id", &HeroInfo::Id), Field("Name", &HeroInfo::Name),
                               Field("Honor", &HeroInfo::Honor), Field("Gender", &HeroInfo::Gender),
                               Field("AvatarType", &HeroInfo::AvatarType), Field("Health", &HeroInfo::Health),
                               Field("Attack", &HeroInfo::Attack), Field("Defense", &HeroInfo::Defense),
                               Field("MoveSpeed", &HeroInfo::MoveSpeed), Field("AtkId", &HeroInfo::AtkId),
                               Field("AtkRange", &HeroInfo::AtkRange), Field("ChargeId", &HeroInfo::ChargeId),
                               Field("Skill1Id", &HeroInfo::Skill1Id), Field("Skill2Id", &HeroInfo::Skill2Id),
                               Field("StartSkill", &HeroInfo::StartSkill), Field("DeadSkill", &HeroInfo::DeadSkill),
                               Field("Prefab", &HeroInfo::Prefab), Field("Radius", &HeroInfo::Radius),
                               Field("BarPos", &HeroInfo::BarPos), Field("Scale", &HeroInfo::Scale));
    }
    bool operator==(const HeroInfo&) const = default;
};

}  // namespace game
