#pragma once
// Skill and buff rows that the battle code treats specially, named once. Ids come from the
// "Skill" and "Buff" tables; the names are what the rows do.
#include <array>

namespace game {

namespace SkillId {
// Ids below this are active skills: a unit holds one at a time, and a new one replaces it.
inline constexpr int FirstPassive = 2000;
inline constexpr int TideWave = 1004;          // the normal attack rolls out as a wave
inline constexpr int ArcherShot = 1030;        // an arrow falls onto the nearest foe
inline constexpr int ArcherShotTriple = 1032;  // reserved
inline constexpr int ArcherShotDouble = 1033;  // reserved
inline constexpr int ArcherShotTrace = 1034;   // reserved
inline constexpr int FlashHeal = 2001;         // passive: heals the caster
inline constexpr int AcidCloud = 2004;         // passive: a lasting cloud burns foes near the caster
inline constexpr int CriticalBlow = 2011;      // passive: some normal attacks are critical
inline constexpr int Shockwave = 2014;         // passive: every attack sends a wave forward
inline constexpr int Stillness = 2023;         // reserved passive with no effect
inline constexpr int FistOfHeaven = 2025;      // passive: timed blows from the sky

constexpr bool IsActive(int id) {
    return id < FirstPassive;
}
}  // namespace SkillId

namespace BuffId {
// Lasting buffs that deal damage on every tick.
inline constexpr int AcidCloudBurn = 20040;
inline constexpr int FistOfHeavenBurn = 20250;
}  // namespace BuffId

// The skills offered after a fight, with how often each is drawn into the offer: the acid
// cloud counts twice, so it is the likeliest offer and may be shown twice.
struct SkillOffer {
    int id;
    int weight;
};
inline constexpr std::array<SkillOffer, 6> SKILL_OFFERS{{{SkillId::FistOfHeaven, 1},
                                                         {SkillId::Shockwave, 1},
                                                         {SkillId::AcidCloud, 2},
                                                         {SkillId::TideWave, 1},
                                                         {SkillId::CriticalBlow, 1},
                                                         {SkillId::FlashHeal, 1}}};

}  // namespace game
