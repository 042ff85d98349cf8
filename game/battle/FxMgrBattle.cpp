// The battle's part of the effects manager: numbers, bars, effects, missiles, markers, shakes,
// attack sounds and finishing-blow ghosts.
#include <fmt/format.h>

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Impulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleConfig.h"
#include "game/battle/FxHolder.h"
#include "game/battle/FxMgr.h"
#include "game/battle/HealthBar.h"
#include "game/battle/IBuffable.h"
#include "game/battle/SfxHolder.h"
#include "game/battle/SkillEnchantment.h"
#include "game/battle/SkillIds.h"
#include "game/battle/SkillMissle.h"
#include "game/config/BuffInfo.h"
#include "game/config/ConfigMgr.h"
#include "game/config/MissileInfo.h"
#include "game/data/DataMgr.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/util/VectUtilMath.h"

namespace game {

namespace {

ResPoolMgr& Pools() {
    return ResPoolMgr::Instance();
}

// Builds the handler that components on a pooled copy call when they are finished. It holds a
// handle by value, so it can outlive the spawning call, and each spawn sets a new one for the copy
// it took.
std::function<void()> ReturnToPool(eng::Handle<eng::GameObject> go) {
    return [go] { Pools().Despawn(go); };
}

template <class T>
T* FindOrAdd(eng::GameObject* go) {
    // A pooled copy keeps the components added in an earlier use, so looking first prevents a
    // second one of the same type.
    T* c = go->GetComponent<T>();
    return c ? c : go->AddComponent<T>();
}

// Alpha of a UI graphic, as a tween that stops with the graphic.
eng::Tween TweenAlpha(eng::Graphic* g, float to, float duration) {
    // The tween runs on after this function returns, so both callbacks go through a handle and do
    // nothing to a graphic that has gone meanwhile.
    const eng::Handle<eng::Graphic> h(g);
    return eng::tween::To([h] { return h ? h->color.a : 0.f; },
                          [h](float a) {
                              if (eng::Graphic* gg = h.Get()) gg->color.a = a;
                          },
                          to, duration)
        .SetLink(g);
}

eng::Tween TweenAnchored(eng::RectTransform* r, glm::vec2 to, float duration) {
    const eng::Handle<eng::RectTransform> h(r);
    return eng::tween::To([h] { return h ? h->anchoredPosition() : glm::vec2(0.f); },
                          [h](const glm::vec2& p) {
                              if (eng::RectTransform* rr = h.Get()) rr->SetAnchoredPosition(p);
                          },
                          to, duration)
        .SetLink(r);
}

void SetAnchored(eng::Transform* t, const glm::vec3& screen) {
    // Only x and y of the screen point are used, and a transform that is not a RectTransform stays
    // where it is.
    if (auto* r = dynamic_cast<eng::RectTransform*>(t)) r->SetAnchoredPosition({screen.x, screen.y});
}

// The handle is taken by value because the coroutine is started detached and still needs it three
// seconds after its caller has returned.
eng::Task<void> ReturnShakerLater(eng::Handle<eng::GameObject> go) {
    co_await eng::Seconds(3.0);
    if (eng::GameObject* g = go.Get()) g->SetActive(false);
    Pools().Despawn(go);
}

eng::Task<void> DestroyLater(eng::Handle<eng::GameObject> go, float seconds) {
    co_await eng::Seconds(seconds);
    // The object may have gone during the wait, for example with its scene, so the handle is
    // resolved only now.
    if (eng::GameObject* g = go.Get()) eng::Destroy(g);
}

// "_FinalAlpha" (and the colour's alpha, which is what this renderer fades by) to 0.
void FadeGhost(const std::shared_ptr<eng::Material>& m, int finalAlpha, eng::Object* link,
               std::function<void()> done) {
    // Both start values are read once, so each step scales from where the fade began and not from
    // the step before.
    const float from = m->GetFloat(finalAlpha);
    const float colorAlpha = m->color().a;
    auto t = eng::tween::Value(from, 0.f, 1.f,
                               [m, finalAlpha, from, colorAlpha](float v) {
                                   m->SetFloat(finalAlpha, v);
                                   glm::vec4 c = m->color();
                                   // Keeps the colour's alpha in proportion to the property: from
                                   // 0.8 with a colour alpha of 0.5, a step at 0.4 gives 0.5 * 0.4
                                   // / 0.8 = 0.25. A start of 0 would divide by zero, so the alpha
                                   // goes straight to 0.
                                   c.a = from > 0.f ? colorAlpha * v / from : 0.f;
                                   m->SetColor(c);
                               })
                 .SetEase(eng::Ease::Linear)
                 .SetLink(link);
    if (done) t.OnComplete(std::move(done));
}

void WarnMissingRow(int id, const std::string& table) {
    eng::Log::Warning("[FxMgr] no row " + std::to_string(id) + " in table " + table);
}

}  // namespace

// ---- Pools ----

void FxMgr::LoadResAsync_DamageText() {
    for (const auto* name :
         {&_criticalDamagePath, &_normalDamagePath, &_criticalDamagePath_sc, &_normalDamagePath_sc})
        Pools().InitPool(*name, 5);
}

void FxMgr::LoadResAsync_Shaker() {
    Pools().InitPool(NORMAL_ATTACK_SHAKER, 1);
}

void FxMgr::LoadResAsync_AttackSfx() {
    Pools().InitPool(PLAYER_ATK_SFX, 5);
    // Emptied before the new loads start, since the callbacks below keep the first clip under a
    // name and would otherwise hold on to the old ones.
    _playerSoundCache.clear();
    const ConfigTable* table = ConfigMgr::Instance().getTable("ActionConfig");
    if (!table) {
        eng::Log::Warning("[FxMgr] the table ActionConfig is not loaded: no attack sounds");
        return;
    }
    // The clips arrive later, perhaps after this manager has been destroyed. The callback tests
    // this weak pointer before it touches any member through this.
    const std::weak_ptr<int> alive = life_;
    for (const auto& [key, row] : *table) {
        // A copy of the key, so that the callback does not depend on the table still being there
        // when the clip arrives.
        const std::string name = key;
        ResMgr::Instance().LoadAssetsAsync<eng::AudioClip>(
            name, [this, alive, name](const std::shared_ptr<eng::AudioClip>& clip) {
                // The first clip under a name stays.
                if (!alive.expired() && clip) _playerSoundCache.emplace(name, clip);
            });
    }
}

void FxMgr::LoadResAsync_HPBars() {
    Pools().InitPool(_playerHpBar, 1);
    Pools().InitPool(_enemyHpBar, 5);
}

void FxMgr::LoadResAsync_SkillMissle(int missleId) {
    // One missile can need two pools, one for its hit effect and one for its own prefab. An empty
    // name in the row means there is nothing to prepare for that part, and a missing row prepares
    // neither. The row's warning marker is not prepared here.
    auto row = BattleConfig::Find<MissileInfo>(missleId);
    if (!row) return WarnMissingRow(missleId, MISSLIE_CONFIG_TABLE);
    if (const auto& hit = BattleConfig::Text(row->HitEffect); !hit.empty()) Pools().InitPool(hit, 5);
    if (const auto& prefab = BattleConfig::Text(row->MissilePrefab); !prefab.empty())
        Pools().InitPool(prefab, 5);
}

void FxMgr::LoadResAsync_Buff(int buffId) {
    auto row = BattleConfig::Find<BuffInfo>(buffId);
    if (!row) return WarnMissingRow(buffId, BUFF_TABLE);
    if (const auto& spell = BattleConfig::Text(row->BuffSpell); !spell.empty()) Pools().InitPool(spell, 1);
}

void FxMgr::LoadResAsync_SkillEnchantment(int buffId) {
    // The id is that of a buff row, and the pool prepared is the one named by its BuffSpell.
    LoadResAsync_Buff(buffId);
}

void FxMgr::LoadResAsync_Skill(int skillId) {
    auto row = BattleConfig::Find<SkillInfo>(skillId);
    if (!row) return WarnMissingRow(skillId, SKILL_TABLE);
    if (const auto& spell = BattleConfig::Text(row->SpellEffect); !spell.empty()) Pools().InitPool(spell, 1);
}

void FxMgr::LoadResAsync_WarningArrow() {
    // Only the marker named by row 200 gets its pool here, whichever missiles the battle goes on
    // to use.
    auto row = BattleConfig::Find<MissileInfo>(200);
    if (!row) return WarnMissingRow(200, MISSLIE_CONFIG_TABLE);
    if (const auto& warning = BattleConfig::Text(row->Warning); !warning.empty())
        Pools().InitPool(warning, 1);
}

// Prepares what does not depend on an id: numbers, arrows, the shaker and attack sounds. Health
// bars and the pools named by missile, buff and skill rows need their own calls.
void FxMgr::TryLoadAll() {
    LoadResAsync_DamageText();
    Pools().InitPool(ARROW_MISSLE, 5);
    LoadResAsync_Shaker();
    LoadResAsync_AttackSfx();
}

// ---- Numbers ----

std::string FxMgr::GetNormalText(const std::string& origin) {
    std::string out;
    // Each character becomes a sprite tag of its own, so "12" turns into <sprite name="1"><sprite
    // name="2">. The loop goes by single bytes, and the sprite names have to match them.
    for (char c : origin) out += fmt::format(fmt::runtime(NORMAL_REPLACE), std::string(1, c));
    return out;
}

std::string FxMgr::GetCriticalText(const std::string& origin) {
    std::string out;
    for (char c : origin) out += fmt::format(fmt::runtime(CRITICAL_REPLACE), std::string(1, c));
    return out;
}

eng::Canvas* FxMgr::TryCreateHudLayer() {
    // The layer is made once and found again through its handle. When the canvas has been
    // destroyed the handle is empty, and the next call makes a new one.
    if (eng::Canvas* hud = _hud.Get()) return hud;
    // Spawn_DamageText reads _tempCam right after calling this method, so the camera is looked up
    // along with the layer.
    TryFindCamera();
    eng::GameObject* go = eng::GameObject::Create("_____HUD_____");
    eng::RectTransform::Ensure(*go);
    auto* canvas = go->AddComponent<eng::Canvas>();
    canvas->renderMode = eng::Canvas::RenderMode::ScreenSpaceOverlay;
    // Below zero, so that canvases with an order of 0 or more are drawn over the battle numbers
    // and bars.
    canvas->sortingOrder = -1;
    _hud = canvas;
    return canvas;
}

// Takes a copy from the pool, fills in the text, places it and starts the animation, whose end
// gives the copy back. With underHud the whole copy is hung under the shared layer and moved;
// without it the copy keeps its parent and its first child is moved instead. Returns null when
// there is no copy or no text.
eng::GameObject* FxMgr::SpawnDamageNumber(const std::string& pool, const glm::vec3& point, eng::Camera* cam,
                                          const std::string& content, bool isCritical, bool underHud,
                                          bool firstSibling) {
    eng::Handle<eng::GameObject> go = Pools().Spawn(pool);
    if (!go) return nullptr;
    eng::Text* label = go->GetComponentInChildren<eng::Text>(true);
    // Checked here because DoDamageTextAnime returns on a null text without calling OnEnd, and
    // then nothing would give the copy back.
    if (!label) {
        eng::Log::Warning("[FxMgr] " + pool + " has no text");
        Pools().Despawn(go);
        return nullptr;
    }
    if (underHud) {
        eng::Transform* hud = TryCreateHudLayer()->transform();
        // A copy that was used under the layer before is usually still its child, so the parent is
        // set only when it differs.
        if (go->transform()->parent() != hud) go->transform()->SetParent(hud, false);
        if (firstSibling) go->transform()->SetSiblingIndex(0);
    }
    label->SetText(GetNormalText(content));
    // Without a camera the position is left as it was, but the number is still shown and still
    // returned.
    if (cam) {
        const glm::vec3 screen = cam->WorldToScreenPoint(point);
        if (underHud)
            SetAnchored(go->transform(), screen);
        else if (go->transform()->childCount() > 0)
            SetAnchored(go->transform()->GetChild(0), screen);
    }
    // Shown only once text and position are set, so that a reused copy does not appear with its
    // last number in its last place.
    go->SetActive(true);
    DoDamageTextAnime(label, isCritical, [go] {
        if (eng::GameObject* g = go.Get()) g->SetActive(false);
        Pools().Despawn(go);
    });
    return go.Get();
}

void FxMgr::Spawn_DamageText(eng::Transform* target, const std::string& content, bool isCritical) {
    if (target) Spawn_DamageText(target->position(), content, isCritical);
}

void FxMgr::Spawn_DamageText(const glm::vec3& worldPos, const std::string& content, bool isCritical) {
    TryCreateHudLayer();
    // The random offset keeps numbers from hits on the same spot from lying exactly on each other.
    // A critical hit is moved by a further 0.5 on all three axes.
    glm::vec3 p = worldPos + VectUtil::GetRandomVect3() * 0.5f;
    if (isCritical) p += glm::vec3(0.5f);
    SpawnDamageNumber(isCritical ? _criticalDamagePath : _normalDamagePath, p, _tempCam.Get(), content,
                      isCritical, true, false);
}

void FxMgr::Spawn_DamageTextSingleCanvas(const glm::vec3& worldPos, const std::string& content,
                                         bool isCritical) {
    TryFindCamera();
    glm::vec3 p = worldPos + VectUtil::GetRandomVect3() * 0.5f;
    if (isCritical) p += glm::vec3(0.5f);
    SpawnDamageNumber(isCritical ? _criticalDamagePath_sc : _normalDamagePath_sc, p, _tempCam.Get(), content,
                      isCritical, false, false);
}

void FxMgr::Spawn_HealText(const glm::vec3& worldPos, const std::string& content) {
    TryCreateHudLayer();
    const glm::vec3 p = worldPos + VectUtil::GetRandomVect3() * 0.5f;
    // A heal uses the pool of normal damage numbers but is put first among the layer's children,
    // where damage numbers keep the place they have.
    SpawnDamageNumber(_normalDamagePath, p, eng::Camera::main(), content, false, true, true);
}

// Plays the number in about half a second: it fades in over 1/12 s, stands until 0.4 s, then fades
// out while growing to 1.2. OnEnd hangs on the growth, which ends last, at 0.5 s, against about
// 0.48 s for the fade. With a null text nothing runs, OnEnd included.
void FxMgr::DoDamageTextAnime(eng::Text* textMesh, bool isCritical, std::function<void()> OnEnd) {
    if (!textMesh) return;
    eng::Transform* parent = textMesh->transform()->parent();
    if (isCritical && parent) {
        if (auto* holder = dynamic_cast<eng::RectTransform*>(parent)) {
            // The holder jumps to the offset and slides back to its anchor in 1/12 s, the same
            // time as the text's fade in.
            holder->SetAnchoredPosition({20.f, -20.f});
            TweenAnchored(holder, {0.f, 0.f}, 1.f / 12.f);
        }
        // The second child of the text's parent is taken as the burst behind a critical hit.
        // Prefabs without one simply skip this part, so the order of children in the prefab
        // matters.
        if (parent->childCount() > 1) {
            eng::Transform* burst = parent->GetChild(1);
            burst->localScale = glm::vec3(0.f);
            eng::tween::Scale(burst, 1.f, 1.f / 12.f);
            if (auto* img = burst->gameObject()->GetComponent<eng::Image>()) {
                // The last use ended with this image faded to 0, so its alpha has to be restored
                // before the burst can be seen again.
                img->color.a = 1.f;
                TweenAlpha(img, 0.f, 0.1f).SetDelay(0.4f);
            }
        }
    }
    textMesh->color.a = 0.f;
    TweenAlpha(textMesh, 1.f, 1.f / 12.f);
    TweenAlpha(textMesh, 0.f, 1.f / 12.f).SetDelay(0.4f);
    eng::Transform* t = textMesh->transform();
    // Undoes the 1.2 left by the last use; otherwise a reused number would start large and not
    // grow at all.
    t->localScale = glm::vec3(1.f);
    auto grow = eng::tween::Scale(t, 1.2f, 0.1f);
    grow.SetDelay(0.4f);
    if (OnEnd) grow.OnComplete(std::move(OnEnd));
}

// ---- Health bars ----

HealthBar* FxMgr::SpawnBar(const std::string& pool, IBuffable* unit) {
    eng::Canvas* hud = TryCreateHudLayer();
    eng::Handle<eng::GameObject> go = Pools().Spawn(pool);
    if (!go) return nullptr;
    go->SetActive(true);
    HealthBar* bar = go->GetComponentInChildren<HealthBar>(true);
    if (!bar) {
        eng::Log::Warning("[FxMgr] " + pool + " has no HealthBar");
        Pools().Despawn(go);
        return nullptr;
    }
    // The copy goes back to its pool through this handler, which the bar holds, so no timer is
    // started here.
    bar->OnEmptyHandler = ReturnToPool(go);
    bar->ResetBar();
    bar->Target = UnitRef<IBuffable>(unit);
    // Null when the copy's root is not a RectTransform, which is why HasEnemyInLeft and
    // HasEnemyInRight test Root before using it.
    bar->Root = dynamic_cast<eng::RectTransform*>(go->transform());
    go->transform()->SetParent(hud->transform(), true);
    return bar;
}

HealthBar* FxMgr::Spawn_Hpbar_Enemy(IBuffable* enemy) {
    HealthBar* bar = SpawnBar(_enemyHpBar, enemy);
    // Set after SpawnBar has parented the bar, because parenting with the world placement kept can
    // rewrite the local rotation.
    if (bar) bar->gameObject()->transform()->SetLocalEulerAngles({0.f, 0.f, -8.f});
    return bar;
}

HealthBar* FxMgr::Spawn_Hpbar_Player(IBuffable* player) {
    HealthBar* bar = SpawnBar(_playerHpBar, player);
    if (bar) bar->WorldOffset = glm::vec3(0.f, 1.6f, 0.f);
    return bar;
}

// Looks through _enemyHealthBars, which Spawn_Hpbar_Enemy does not fill itself. Bars that have
// gone or have no Root are passed over, and a bar at exactly 0 does not count as left.
bool FxMgr::HasEnemyInLeft() const {
    for (const auto& h : _enemyHealthBars)
        if (HealthBar* bar = h.Get(); bar && bar->Root && bar->Root->anchoredPosition().x < 0.f) return true;
    return false;
}

bool FxMgr::HasEnemyInRight() const {
    // Bar positions are compared directly with the screen's width in pixels: at a width of 1920 a
    // bar at 1920 does not count, one at 1921 does.
    const float width = static_cast<float>(eng::Screen::width());
    for (const auto& h : _enemyHealthBars)
        if (HealthBar* bar = h.Get(); bar && bar->Root && bar->Root->anchoredPosition().x > width)
            return true;
    return false;
}

// ---- Effects and missiles ----

SkillMissle* FxMgr::Spawn_SkillMissle(int missleId) {
    auto row = BattleConfig::Find<MissileInfo>(missleId);
    if (!row) {
        WarnMissingRow(missleId, MISSLIE_CONFIG_TABLE);
        return nullptr;
    }
    SkillMissle* m = Spawn_SkillMissle(BattleConfig::Text(row->MissilePrefab));
    // The name-based overload only gets the object ready, so the row is added here before the
    // caller sees the missile.
    if (m) m->ConfigInfo = *row;
    return m;
}

SkillMissle* FxMgr::Spawn_SkillMissle(const std::string& missleName) {
    eng::Handle<eng::GameObject> go = Pools().Spawn(missleName);
    if (!go) return nullptr;
    go->SetActive(true);
    auto* m = FindOrAdd<SkillMissle>(go.Get());
    m->OnDeSpawn = ReturnToPool(go);
    return m;
}

FxHolder* FxMgr::Spawn_SkillMissleHit(const std::string& hitName) {
    eng::Handle<eng::GameObject> go = Pools().Spawn(hitName);
    if (!go) return nullptr;
    go->SetActive(true);
    auto* h = FindOrAdd<FxHolder>(go.Get());
    // A reused copy may still follow the target of its last use, so the target is cleared and the
    // duration set before OnSpawn runs.
    h->FollowTarget.Reset();
    h->Duration = 2.f;
    h->OnEndDispearHandler = ReturnToPool(go);
    h->OnSpawn();
    return h;
}

SkillEnchantment* FxMgr::Spawn_SkillEnchantment(const std::string& fixName) {
    eng::Handle<eng::GameObject> go = Pools().Spawn(fixName);
    if (!go) return nullptr;
    go->SetActive(true);
    auto* e = FindOrAdd<SkillEnchantment>(go.Get());
    e->OnEndDispearHandler = ReturnToPool(go);
    // A used copy starts with its authored time again, not with what its last use left.
    e->Duration = e->AuthoredDuration();
    e->triggerTimer = 0.f;
    return e;
}

FxHolder* FxMgr::Spawn_Fx(const std::string& fxName, float duration) {
    eng::Handle<eng::GameObject> go = Pools().Spawn(fxName);
    if (!go) return nullptr;
    go->SetActive(true);
    auto* h = FindOrAdd<FxHolder>(go.Get());
    h->FollowTarget.Reset();
    h->Duration = duration;
    // Looks the manager up when the effect ends instead of capturing this, and gives the copy back
    // through DespawnFx.
    h->OnEndDispearHandler = [go] { FxMgr::Instance().DespawnFx(go); };
    h->OnSpawn();
    return h;
}

void FxMgr::SpawnFx(const std::string& fxName) {
    // Activates the copy as it is: no holder is added, no duration is set and no return handler is
    // attached.
    if (eng::Handle<eng::GameObject> go = Pools().Spawn(fxName)) go->SetActive(true);
}

void FxMgr::DespawnFx(eng::Handle<eng::GameObject> go) {
    Pools().Despawn(go);
}

// Shows the marker named in the missile's row in one of two ways, chosen by FindSpeed. Below 1 it
// stays where the anchor stood at the spawn and lasts for the row's delay; from 1 upwards it
// follows the anchor at that speed. With a null anchor the copy keeps the position it came with.
FxHolder* FxMgr::Spawn_ArrowWarning(int missleId, eng::Transform* anchor) {
    auto row = BattleConfig::Find<MissileInfo>(missleId);
    if (!row) {
        WarnMissingRow(missleId, MISSLIE_CONFIG_TABLE);
        return nullptr;
    }
    eng::Handle<eng::GameObject> go = Pools().Spawn(BattleConfig::Text(row->Warning));
    if (!go) return nullptr;
    go->SetActive(true);
    auto* h = FindOrAdd<FxHolder>(go.Get());
    h->OnStartDispear = ReturnToPool(go);
    h->OnSpawn();
    if (row->FindSpeed < 1) {
        h->FollowTarget.Reset();
        h->FollowSpeed = 0.f;
        if (anchor) h->transform()->SetPosition(anchor->position());
        // The delay is in milliseconds and the duration in seconds, so 1500 gives 1.5.
        h->Duration = static_cast<float>(row->Delay) * 0.001f;
    } else {
        h->FollowTarget = anchor;
        h->FollowSpeed = static_cast<float>(row->FindSpeed);
        if (anchor) h->transform()->SetPosition(anchor->position());
        // An infinite duration does not run out, so the end of a following marker has to come from
        // whoever holds the returned pointer.
        h->Duration = kUnlimited;
    }
    return h;
}

// ---- Camera shake ----

bool FxMgr::CanShake() const {
    return DataMgr::Instance().getVibrate();
}

void FxMgr::VibrateDevice() {
    ++vibrationCount_;
}

// Tries the remembered camera, then the first virtual camera in the scene, and only then makes one
// from the main camera. Whichever is used ends up with an impulse listener. Null means that
// vibration is off or that there is no camera to start from.
eng::VirtualCamera* FxMgr::TryGetShakeCamera() {
    if (!CanShake()) return nullptr;
    eng::VirtualCamera* vcam = _shakeCamera.Get();
    if (!vcam) {
        const auto all = eng::VirtualCamera::allVirtualCameras();
        if (!all.empty()) vcam = all.front();
    }
    if (!vcam) {
        eng::Camera* cam = eng::Camera::main();
        if (!cam) return nullptr;
        eng::GameObject* go = eng::GameObject::Create("ShakeCamera");
        // Position, rotation and field of view are taken from the main camera, so that the picture
        // does not jump when the virtual camera takes over.
        go->transform()->SetPosition(cam->transform()->position());
        go->transform()->SetRotation(cam->transform()->rotation());
        vcam = go->AddComponent<eng::VirtualCamera>();
        vcam->lens.fieldOfView = cam->fieldOfView;
        // The rest of the lens as well, so that taking the camera over changes nothing but the shake.
        vcam->lens.orthographicSize = cam->orthographicSize;
        vcam->lens.nearClipPlane = cam->nearClipPlane;
        vcam->lens.farClipPlane = cam->farClipPlane;
        // The brain on the main camera is what lets a virtual camera drive it, so one is added
        // when it is missing.
        if (!cam->GetComponent<eng::CameraBrain>()) cam->gameObject()->AddComponent<eng::CameraBrain>();
    }
    _shakeCamera = vcam;
    auto* listener = vcam->GetComponent<eng::ImpulseListener>();
    if (!listener) listener = vcam->gameObject()->AddComponent<eng::ImpulseListener>();
    _impulseListener = listener;
    return vcam;
}

void FxMgr::Spawn_Shaker_NormalAttack(const glm::vec3& worldPos) {
    if (CanShake()) VibrateDevice();
    // Called for its effect as much as its result: the listener has to be in place before the
    // impulse below goes out. With vibration off this ends the method before a copy is taken.
    if (!TryGetShakeCamera()) return;
    eng::Handle<eng::GameObject> go = Pools().Spawn(NORMAL_ATTACK_SHAKER);
    if (!go) return;
    if (auto* source = go->GetComponent<eng::ImpulseSource>()) {
        go->SetActive(true);
        // Moved before the impulse is generated, since the shake is to come from the place of the
        // hit.
        go->transform()->SetPosition(worldPos);
        source->GenerateImpulse();
    }
    eng::StartDetached(ReturnShakerLater(go));
}

// ---- Sounds ----

void FxMgr::Spawn_PlayerAtkSfx(const std::string& animName) {
    // Looked up before a copy is taken, so a missing sound costs nothing from the pool. The cache
    // fills as loads finish, so a call made too early ends here as well.
    auto it = _playerSoundCache.find(animName);
    if (it == _playerSoundCache.end() || !it->second) {
        eng::Log::Error("animName " + animName + " Cant Found");
        return;
    }
    eng::Handle<eng::GameObject> go = Pools().Spawn(PLAYER_ATK_SFX);
    if (!go) return;
    go->SetActive(true);
    auto* sfx = FindOrAdd<SfxHolder>(go.Get());
    // Set before Play, so that the handler is already there however soon the sound stops.
    sfx->OnSoundStop = ReturnToPool(go);
    sfx->Play(it->second, false);
}

void FxMgr::AddPlayerAudioSource(eng::GameObject* view) {
    if (!view) return;
    auto* as = view->GetComponent<eng::AudioSource>();
    if (!as) as = view->AddComponent<eng::AudioSource>();
    as->playOnAwake = false;
    _playerAs = as;
}

// ---- Skills on offer ----

std::optional<SkillInfo> FxMgr::GetSkillInfo(int skillId) const {
    return BattleConfig::Find<SkillInfo>(skillId);
}

std::vector<SkillInfo> FxMgr::GetRandomSkill() {
    // Built on first use and kept until Dispose. Each skill is entered as often as its weight, so
    // weight 3 gives it three times the chance of weight 1. Offers without a row are left out.
    if (_loadedSkillPool.empty()) {
        for (const SkillOffer& offer : SKILL_OFFERS)
            if (auto row = GetSkillInfo(offer.id))
                for (int i = 0; i < offer.weight; ++i) _loadedSkillPool.push_back(*row);
    }
    // Shuffles by sorting indices on random keys, which leaves the pool itself in order: keys 9, 2
    // and 5 for entries 0, 1 and 2 give the order 1, 2, 0.
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed;
    for (std::size_t i = 0; i < _loadedSkillPool.size(); ++i) keyed.emplace_back(eng::Random::NextU64(), i);
    std::sort(keyed.begin(), keyed.end());
    std::vector<SkillInfo> out;
    // Entries are drawn, not distinct skills, so one with a weight above 1 can come up more than
    // once. A pool of fewer than three gives a shorter result.
    for (std::size_t i = 0; i < keyed.size() && i < 3; ++i) out.push_back(_loadedSkillPool[keyed[i].second]);
    return out;
}

// ---- Finishing blow ----

eng::Task<void> FxMgr::LoadResAsync_CoupDeGrace() {
    // Set before the first wait, so the id is known by the time either ghost method finds its
    // resource loaded.
    _FinalAlpha = eng::Shader::PropertyToID("_FinalAlpha");
    const std::weak_ptr<int> alive = life_;
    // Each load is made before it is awaited: g++ 12 destroys temporaries of a co_await
    // expression twice.
    eng::Task<void> material = ResMgr::Instance().LoadAssets<eng::JsonAsset>(
        COUP_DE_GRACE_MATERIAL, [this, alive](const std::shared_ptr<eng::JsonAsset>& a) {
            if (alive.expired()) return;
            std::string error;
            if (auto m = eng::Material::FromJson(a->root(), error))
                _coupDeGrace = m;
            else
                eng::Log::Error("[FxMgr] " + COUP_DE_GRACE_MATERIAL + ": " + error);
        });
    co_await material;
    // The manager may have been destroyed during the wait. From here on the coroutine uses its
    // members again, so it has to stop first; the same holds after the next load.
    if (alive.expired()) co_return;
    eng::Task<void> shadow = ResMgr::Instance().LoadAssets<eng::PrefabAsset>(
        COUP_DE_GRACE_SHADOW, [this, alive](const std::shared_ptr<eng::PrefabAsset>& p) {
            if (!alive.expired()) _shadowEffect = p;
        });
    co_await shadow;
    if (alive.expired()) co_return;
    eng::Task<void> ghost = ResMgr::Instance().LoadAssets<eng::PrefabAsset>(
        COUP_DE_GRACE_GHOST, [this, alive](const std::shared_ptr<eng::PrefabAsset>& p) {
            if (!alive.expired()) _ghostHero = p;
        });
    co_await ghost;
}

void FxMgr::Spawn_CoupDeGrace(eng::GameObject* go, float time) {
    if (!go) return;
    if (!_coupDeGrace) {
        eng::Log::Warning("[FxMgr] the finishing-blow material is not loaded");
        return;
    }
    std::vector<eng::MeshFilter*> filters;
    go->GetComponentsInChildren<eng::MeshFilter>(filters, false);
    std::vector<eng::CombineInstance> pieces;
    for (eng::MeshFilter* f : filters) {
        if (!f->sharedMesh) continue;
        // Each piece carries its world matrix, so parts from different children keep their places
        // in the combined mesh.
        const glm::mat4 m = f->transform()->localToWorldMatrix();
        // A mesh that reports no submeshes still gives one piece, with index 0.
        for (int s = 0; s < std::max(1, f->sharedMesh->subMeshCount()); ++s)
            pieces.push_back({f->sharedMesh, s, m});
    }
    // Skinned parts as they stand this frame: the mesh where its root bone draws it.
    std::vector<eng::SkinnedMeshRenderer*> skinned;
    go->GetComponentsInChildren<eng::SkinnedMeshRenderer>(skinned, false);
    for (eng::SkinnedMeshRenderer* r : skinned) {
        if (!r->sharedMesh) continue;
        const glm::mat4 m = r->drawMatrix();
        for (int s = 0; s < std::max(1, r->sharedMesh->subMeshCount()); ++s)
            pieces.push_back({r->sharedMesh, s, m});
    }
    if (pieces.empty()) return;
    eng::GameObject* ghost = eng::GameObject::Create("CoupDeGrace");
    ghost->AddComponent<eng::MeshFilter>()->SetMesh(eng::Mesh::Combine(pieces, true));
    auto* renderer = ghost->AddComponent<eng::MeshRenderer>();
    // Each ghost fades a copy of its own. Fading the loaded material would leave it at alpha 0 for
    // the next ghost.
    auto material = std::make_shared<eng::Material>(*_coupDeGrace);
    renderer->SetSharedMaterial(material);
    // The vertices already hold world positions, so this target acts as a shift of 1.2 along world
    // -Z and not as a place to go to.
    eng::tween::Move(ghost->transform(), glm::vec3(0.f, 0.f, -1.2f), 1.6f).SetEase(eng::Ease::OutQuart);
    const eng::Handle<eng::GameObject> handle(ghost);
    FadeGhost(material, _FinalAlpha, ghost,
              [handle, time] { eng::StartDetached(DestroyLater(handle, time)); });
}

// Shows a ready-made ghost prefab in place of a mesh built from the unit. Only the unit's position
// and rotation are taken over, not its pose.
void FxMgr::Spawn_CoupDeGrace_Sampled(eng::GameObject* go, float time) {
    if (!go) return;
    if (!_ghostHero) {
        eng::Log::Warning("[FxMgr] the ghost hero is not loaded");
        return;
    }
    eng::GameObject* copy = eng::Engine::Get().assets().InstantiateNow(*_ghostHero, nullptr, nullptr);
    if (!copy) return;
    eng::Transform* t = copy->transform();
    t->SetPosition(go->transform()->position());
    t->SetRotation(go->transform()->rotation());
    // Drifts 1.2 units backwards as the unit faces. Built after position and rotation are set,
    // since the target is worked out from both.
    eng::tween::Move(t, t->position() - t->forward() * 1.2f, 1.6f).SetEase(eng::Ease::OutQuart);
    std::vector<eng::MeshRenderer*> renderers;
    copy->GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
    for (eng::MeshRenderer* r : renderers)
        for (const auto& m : r->materials()) FadeGhost(m, _FinalAlpha, copy, {});
    // Here time counts from the spawn, not from the end of the fade. The default of 2 leaves room
    // for the fade and the move; below 1 the ghost goes before it has faded.
    eng::StartDetached(DestroyLater(eng::Handle<eng::GameObject>(copy), time));
}

void FxMgr::Dispose() {
    // Clearing the candidates makes the next GetRandomSkill read the skill rows again. Loaded
    // sounds, ghost resources and camera handles are kept.
    _enemyHealthBars.clear();
    _loadedSkillPool.clear();
}

}  // namespace game
