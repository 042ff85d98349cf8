#pragma once
// The effects manager: floating texts, particle effects, health bars, missiles, warning markers,
// camera shakes and one-shot sounds, every one of them taken from a named pool and given back
// when it has finished.
//
// The resort's part (the money text) is defined in FxMgr.cpp, the battle's part in
// FxMgrBattle.cpp.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "game/config/SkillInfo.h"
#include "game/framework/Singleton.h"

namespace eng {
class AudioClip;
class AudioSource;
class Camera;
class Canvas;
class GameObject;
class ImpulseListener;
class Material;
class PrefabAsset;
class Text;
class Transform;
class VirtualCamera;
}  // namespace eng

namespace game {

class FxHolder;
class HealthBar;
class IBuffable;
class SkillEnchantment;
class SkillMissle;

class FxMgr : public Singleton<FxMgr> {
public:
    // ---- Resort: the floating money text ----
    static constexpr std::string_view _hudText = "HudText";
    static constexpr int kHudTextCapacity = 5;
    static constexpr float kHudTextRise = 10.f;
    static constexpr float kHudTextSeconds = 2.f;
    // The text stays clear for this part of its rise, then fades out.
    static constexpr float kHudTextFadeFrom = 0.5f;
    // Real seconds between two coin sounds, so that a busy resort does not roar.
    static constexpr double kCoinSoundGap = 0.25;
    // Prepares the pool of the world-space money text.
    void LoadResAsync_HudText();
    // Shows content as a text that rises from showPos, facing the camera, for two seconds, fading
    // in its second half; a payment's coin sound goes with it.
    void Spaw_HudText(const std::string& content, const glm::vec3& showPos);
    // Keeps the cached camera while it exists; else the main camera, else any camera.
    void TryFindCamera();
    eng::Camera* camera() const;

    // ---- Battle ----
    inline static const std::string _criticalDamagePath = "DamageTextCritical";
    inline static const std::string _normalDamagePath = "DamageTextNormal";
    inline static const std::string _criticalDamagePath_sc = "CanvasDamageTextCritical";
    inline static const std::string _normalDamagePath_sc = "CanvasDamageTextNormal";
    inline static const std::string CRITICAL_REPLACE = "<sprite name=\"{0}\">";
    inline static const std::string NORMAL_REPLACE = "<sprite name=\"{0}\">";
    inline static const std::string _playerHpBar = "PlayerBar";
    inline static const std::string _enemyHpBar = "EnemyBar";
    inline static const std::string MISSLIE_CONFIG_TABLE = "Missile";
    inline static const std::string BUFF_TABLE = "Buff";
    inline static const std::string SKILL_TABLE = "Skill";
    inline static const std::string NORMAL_ATTACK_SHAKER = "Fx_GiantAttackShaker";
    inline static const std::string PLAYER_ATK_SFX = "PlayerAtkSoundShoter";
    // The arrow pool prepared by TryLoadAll and used by the archer shot.
    inline static const std::string ARROW_MISSLE = "Fx_Skill_Arrow";
    // The finishing-blow resources.
    inline static const std::string COUP_DE_GRACE_MATERIAL = "Mat_CoupDeGrace";
    inline static const std::string COUP_DE_GRACE_SHADOW = "Fx_CoupDeGrace_Shadow";
    inline static const std::string COUP_DE_GRACE_GHOST = "Ghost_Hero";
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    // Pool preparation.
    void LoadResAsync_DamageText();
    void LoadResAsync_Shaker();
    void LoadResAsync_AttackSfx();
    void LoadResAsync_HPBars();
    void LoadResAsync_SkillMissle(int missleId);
    void LoadResAsync_Buff(int buffId);
    void LoadResAsync_SkillEnchantment(int buffId);
    void LoadResAsync_Skill(int skillId);
    void LoadResAsync_WarningArrow();
    void TryLoadAll();

    // Spawning. Every object comes active and goes back to its pool by itself; the pointers
    // returned are for setting the object up in the same frame.
    void Spawn_DamageText(eng::Transform* target, const std::string& content, bool isCritical = false);
    void Spawn_DamageText(const glm::vec3& worldPos, const std::string& content, bool isCritical = false);
    void Spawn_DamageTextSingleCanvas(const glm::vec3& worldPos, const std::string& content,
                                      bool isCritical = false);
    void Spawn_HealText(const glm::vec3& worldPos, const std::string& content);
    HealthBar* Spawn_Hpbar_Enemy(IBuffable* enemy);
    HealthBar* Spawn_Hpbar_Player(IBuffable* player);
    // With the row of the "Missile" table set.
    SkillMissle* Spawn_SkillMissle(int missleId);
    // The row is left to the caller.
    SkillMissle* Spawn_SkillMissle(const std::string& missleName);
    FxHolder* Spawn_SkillMissleHit(const std::string& hitName);
    // The caller sets the waves and starts it.
    SkillEnchantment* Spawn_SkillEnchantment(const std::string& fixName);
    FxHolder* Spawn_Fx(const std::string& fxName, float duration);
    void SpawnFx(const std::string& fxName);
    void DespawnFx(eng::Handle<eng::GameObject> go);
    FxHolder* Spawn_ArrowWarning(int missleId, eng::Transform* anchor);
    void Spawn_Shaker_NormalAttack(const glm::vec3& worldPos);
    void Spawn_PlayerAtkSfx(const std::string& animName);

    // The number animation; OnEnd runs when it is over.
    void DoDamageTextAnime(eng::Text* textMesh, bool isCritical, std::function<void()> OnEnd);

    eng::Canvas* TryCreateHudLayer();
    static std::string GetNormalText(const std::string& origin);
    static std::string GetCriticalText(const std::string& origin);
    bool HasEnemyInLeft() const;
    bool HasEnemyInRight() const;
    std::optional<SkillInfo> GetSkillInfo(int skillId) const;
    // Three of the candidate skills in a random order.
    std::vector<SkillInfo> GetRandomSkill();

    // The player's vibration setting.
    bool CanShake() const;
    void SetCanShake(bool on) { _canShake = on; }
    void AddPlayerAudioSource(eng::GameObject* view);

    // Finishing blow: loads the ghost material and templates, then shows ghosts of a unit.
    eng::Task<void> LoadResAsync_CoupDeGrace();
    void Spawn_CoupDeGrace(eng::GameObject* go, float time = 1.f);
    void Spawn_CoupDeGrace_Sampled(eng::GameObject* go, float time = 2.f);

    // Empties the enemy bar list and the random skill candidates.
    void Dispose() override;

    // The virtual camera that receives the shakes, made from the main camera when the scene has
    // none; none with vibration off.
    eng::VirtualCamera* TryGetShakeCamera();

    // What the rest of the game and the tests look at.
    std::vector<eng::Handle<HealthBar>>& enemyHealthBars() { return _enemyHealthBars; }
    const std::unordered_map<std::string, std::shared_ptr<eng::AudioClip>>& playerSoundCache() const {
        return _playerSoundCache;
    }
    eng::Camera* tempCam() const;
    // Times the device was asked to vibrate (desktop builds have no vibrator).
    int vibrationCount() const { return vibrationCount_; }
    bool coupDeGraceLoaded() const { return static_cast<bool>(_coupDeGrace); }

private:
    eng::Handle<eng::Canvas> _hud;
    eng::Handle<eng::Camera> _tempCam;
    double _lastCoinSound = -1.0;
    std::vector<eng::Handle<HealthBar>> _enemyHealthBars;
    std::vector<SkillInfo> _loadedSkillPool;
    std::unordered_map<std::string, std::shared_ptr<eng::AudioClip>> _playerSoundCache;
    eng::Handle<eng::AudioSource> _playerAs;
    bool _canShake = true;
    eng::Handle<eng::VirtualCamera> _shakeCamera;
    eng::Handle<eng::ImpulseListener> _impulseListener;
    std::shared_ptr<eng::Material> _coupDeGrace;
    std::shared_ptr<eng::PrefabAsset> _shadowEffect;
    std::shared_ptr<eng::PrefabAsset> _ghostHero;
    int _FinalAlpha = 0;
    int vibrationCount_ = 0;
    // Expires with the manager, so loads that finish later leave a new manager alone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    eng::GameObject* SpawnDamageNumber(const std::string& pool, const glm::vec3& point, eng::Camera* cam,
                                       const std::string& content, bool isCritical, bool underHud,
                                       bool firstSibling);
    HealthBar* SpawnBar(const std::string& pool, IBuffable* unit);
    void VibrateDevice();
};

}  // namespace game
