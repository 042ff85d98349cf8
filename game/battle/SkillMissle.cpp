/*
 * Flies a pooled missile through playing, stopped and recycle, and reports its hits through
 * OnHitHandler. Init picks one of two ways to hit: contact with the listed receivers, tested each
 * frame in Update, or a timed wave that calls back into HitOnUnit. Both ways draw on the same
 * HitCount. Once life or hits run out, the missile lingers until its particles end, then DeSpwan
 * tells the owner through OnDeSpawn.
 */
#include "game/battle/SkillMissle.h"

#include <glm/gtx/norm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/SkillCaster.h"

namespace game {

ENG_REGISTER_COMPONENT(SkillMissle);

void SkillMissle::Init(ISkillCaster* caster, const std::vector<UnitRef<ISkillReceiver>>& skillReceivers,
                       bool isInverseCausal, int maxClear) {
    state = MISSLE_STATE::playing;
    Speed = static_cast<float>(ConfigInfo.FlySpeed);
    RestTime = static_cast<float>(ConfigInfo.LifeTime) * 0.001f;
    // A Time of 0 in the row means 99 hits, not none.
    HitCount = ConfigInfo.Time == 0 ? 99 : ConfigInfo.Time;
    _caster = UnitRef<ISkillCaster>(caster);
    _recivers = skillReceivers;
    DamagedList.clear();
    // A wave left from an earlier flight of this pooled missile must not hit again.
    causalityWeapon.reset();
    if (!isInverseCausal) return;
    auto wave = std::make_unique<SkillCausalityWeapon>(Speed);
    // The radius is the distance flown in a lifetime: FlySpeed 10 and LifeTime 2000 give 20 units.
    wave->Receivers =
        SkillCaster::SelectFront(caster, skillReceivers, RestTime * static_cast<float>(ConfigInfo.FlySpeed));
    wave->Caster = _caster;
    wave->Reset();
    // The handler looks the missile up through a handle at each hit, so a hit that comes after it
    // is gone does nothing.
    const eng::Handle<SkillMissle> self(this);
    wave->OnClearHandler = [self](ISkillCaster* c, ISkillReceiver* r) {
        if (SkillMissle* m = self.Get()) m->HitOnUnit(c, r);
    };
    wave->MaxClear = maxClear;
    wave->PrematureAttenuation = 0.1f;
    causalityWeapon = std::move(wave);
    // Without receivers Update skips the contact test, so the wave is the only source of hits.
    _recivers.reset();
}

void SkillMissle::HitOnUnit(ISkillCaster* caster, ISkillReceiver* skillReceiver) {
    --HitCount;
    if (OnHitHandler) OnHitHandler(caster, skillReceiver);
    const std::string& hit = ConfigInfo.HitEffect ? *ConfigInfo.HitEffect : std::string();
    if (hit.empty() || !skillReceiver || !skillReceiver->SelfThis()) return;
    if (FxHolder* fx = FxMgr::Instance().Spawn_SkillMissleHit(hit))
        fx->transform()->SetPosition(skillReceiver->SelfThis()->transform()->position());
}

// Update does nothing more in the recycle state except run a wave, so OnDeSpawn is not repeated;
// Init puts the missile back into playing.
void SkillMissle::DeSpwan() {
    state = MISSLE_STATE::recycle;
    if (OnDeSpawn) OnDeSpawn();
}

void SkillMissle::UpdateMove() {
    eng::Transform* t = transform();
    const float step = Speed * eng::Time::deltaTime();
    if (MissleStyle == MISSLE_STYLE::shock_wave)
        t->SetPosition(t->position() + t->forward() * step);
    else
        t->SetPosition(t->position() - t->up() * step);
}

void SkillMissle::Start() {
    CollectParticles();
}

// Runs once per component, from Start or from the stopped state, whichever comes first; later
// flights reuse the list.
void SkillMissle::CollectParticles() {
    if (collected_) return;
    collected_ = true;
    std::vector<eng::ParticleSystem*> systems;
    gameObject()->GetComponentsInChildren<eng::ParticleSystem>(systems, true);
    _particals.assign(systems.begin(), systems.end());
}

void SkillMissle::Update() {
    const float dt = eng::Time::deltaTime();
    // Runs before the state switch, so wave hits still pending can land while the missile is
    // stopping.
    if (causalityWeapon) causalityWeapon->Update(dt);
    switch (state) {
        case MISSLE_STATE::playing: {
            if (RestTime < 0.f || HitCount <= 0) {
                state = MISSLE_STATE::stopped;
                break;
            }
            RestTime -= dt;
            UpdateMove();
            if (!_recivers) break;
            const glm::vec3 here = transform()->position();
            for (const auto& r : *_recivers) {
                ISkillReceiver* rec = r.Get();
                if (!rec || !rec->SelfThis()) continue;
                // Compares squared distances: 0.81 means a contact radius of 0.9 units.
                if (glm::distance2(rec->SelfThis()->transform()->position(), here) >= 0.81f) continue;
                bool already = false;
                // Contact lasts several frames, so units already hit are passed over and the
                // search goes on to the next one in reach.
                for (const auto& d : DamagedList)
                    if (d.SameUnit(r)) {
                        already = true;
                        break;
                    }
                if (already) continue;
                DamagedList.push_back(r);
                HitOnUnit(_caster.Get(), rec);
                break;  // at most one unit per frame
            }
            break;
        }
        case MISSLE_STATE::stopped: {
            if (isDispearImmeidate) {
                DeSpwan();
                break;
            }
            // The missile keeps moving while its particles fade, but no longer tests for contact.
            UpdateMove();
            CollectParticles();
            for (const auto& h : _particals)
                if (eng::ParticleSystem* ps = h.Get()) ps->Stop(false);
            // The last system collected decides when the fade is over; a missile without particles
            // is handed back at once.
            eng::ParticleSystem* last = _particals.empty() ? nullptr : _particals.back().Get();
            allStoped = last && last->isStopped();
            if (allStoped || _particals.empty()) DeSpwan();
            break;
        }
        case MISSLE_STATE::recycle:
            break;
    }
}

}  // namespace game
