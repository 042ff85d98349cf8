/*
 * Makes each unit member that has no copied value fail loudly with its own name, instead of
 * returning a made-up number. The attack, defence and position accessors in the header are the
 * ones that work. An imposter can therefore lend its attack to a buff as the source, but it cannot
 * be the unit that a buff acts on.
 */
#include "game/battle/CasterImposter.h"

#include "game/battle/NotImplementedError.h"

namespace game {

// Only the copied values are kept; the rest of a unit is not there.
std::vector<std::shared_ptr<BuffEntity>>& CasterImposter::BuffEntities() {
    // BuffSystem::AddTo and UpdateBuff ask the affected unit for this list first, so passing an
    // imposter there ends in this exception.
    throw NotImplementedError("CasterImposter.BuffEntities");
}
std::uint64_t CasterImposter::BaseAttack() const {
    throw NotImplementedError("CasterImposter.BaseAttack");
}
void CasterImposter::SetBaseAttack(std::uint64_t) {
    // Writes throw as well, so a value set here is not silently lost.
    throw NotImplementedError("CasterImposter.BaseAttack");
}
std::uint64_t CasterImposter::AdditionalAttack() const {
    throw NotImplementedError("CasterImposter.AdditionalAttack");
}
void CasterImposter::SetAdditionalAttack(std::uint64_t) {
    throw NotImplementedError("CasterImposter.AdditionalAttack");
}
std::uint64_t CasterImposter::AttackFixRate() const {
    throw NotImplementedError("CasterImposter.AttackFixRate");
}
void CasterImposter::SetAttackFixRate(std::uint64_t) {
    throw NotImplementedError("CasterImposter.AttackFixRate");
}
std::uint64_t CasterImposter::BaseDefence() const {
    throw NotImplementedError("CasterImposter.BaseDefence");
}
void CasterImposter::SetBaseDefence(std::uint64_t) {
    throw NotImplementedError("CasterImposter.BaseDefence");
}
std::uint64_t CasterImposter::AdditionalDefence() const {
    throw NotImplementedError("CasterImposter.AdditionalDefence");
}
void CasterImposter::SetAdditionalDefence(std::uint64_t) {
    throw NotImplementedError("CasterImposter.AdditionalDefence");
}
std::uint64_t CasterImposter::DefenceFixRate() const {
    throw NotImplementedError("CasterImposter.DefenceFixRate");
}
void CasterImposter::SetDefenceFixRate(std::uint64_t) {
    throw NotImplementedError("CasterImposter.DefenceFixRate");
}
float CasterImposter::MaxHitPoint() const {
    // BuffSystem::GetAttr reads this for "HPMaxBattle". A buff with AttSource 1 and that attribute
    // therefore throws when its source is an imposter, before the target's hit points change,
    // while "Atk" goes to FinalAttack and works.
    throw NotImplementedError("CasterImposter.MaxHitPoint");
}
float CasterImposter::CurrentHitPoint() const {
    throw NotImplementedError("CasterImposter.CurrentHitPoint");
}
int CasterImposter::CurrentUnit() const {
    throw NotImplementedError("CasterImposter.CurrentUnit");
}
std::uint64_t CasterImposter::AdditionalHitPoint() const {
    throw NotImplementedError("CasterImposter.AdditionalHitPoint");
}
void CasterImposter::SetAdditionalHitPoint(std::uint64_t) {
    throw NotImplementedError("CasterImposter.AdditionalHitPoint");
}
std::uint64_t CasterImposter::HitPointFixRate() const {
    throw NotImplementedError("CasterImposter.HitPointFixRate");
}
void CasterImposter::SetHitPointFixRate(std::uint64_t) {
    throw NotImplementedError("CasterImposter.HitPointFixRate");
}
eng::GameObject* CasterImposter::SelfThis() const {
    // Throws rather than returning null, which callers such as BuffSystem's NumberPoint take as a
    // unit without a scene object.
    throw NotImplementedError("CasterImposter.SelfThis");
}
std::vector<std::shared_ptr<SkillEntity>>& CasterImposter::SkillEntities() {
    throw NotImplementedError("CasterImposter.SkillEntities");
}
void CasterImposter::ApplyDamage(float, int) {
    throw NotImplementedError("CasterImposter.ApplyDamage");
}
std::shared_ptr<IBuffable> CasterImposter::GetCloneData() const {
    throw NotImplementedError("CasterImposter.GetCloneData");
}
void CasterImposter::UpdateBuffs(float) {
    throw NotImplementedError("CasterImposter.UpdateBuffs");
}
void CasterImposter::UpdatePassiveSkills(float) {
    throw NotImplementedError("CasterImposter.UpdatePassiveSkills");
}

}  // namespace game
