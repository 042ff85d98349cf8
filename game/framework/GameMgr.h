#pragma once
#include <optional>
#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "game/framework/CoreEvent.h"
#include "game/framework/SingletonComponent.h"

namespace game {

// Lives in the start scene. Sets the run settings and starts the managers' chain; each stage
// is started by the completion event of the stage before it.
class GameMgr : public SingletonComponent<GameMgr> {
    ENG_COMPONENT(GameMgr)
public:
    bool PatchMode = false;
    bool AndriodRleaseMode = false;

    static void Reflect(eng::Fields<GameMgr>& f) {
        f.Add("PatchMode", &GameMgr::PatchMode).Add("AndriodRleaseMode", &GameMgr::AndriodRleaseMode);
    }

    // Command-line overrides of the scene's settings, applied when the manager wakes, before Init.
    static void OverrideSettings(std::optional<bool> patchMode, std::optional<bool> releaseMode) {
        s_patchModeOverride = patchMode;
        s_releaseModeOverride = releaseMode;
    }
    static void ClearSettingOverrides() { OverrideSettings(std::nullopt, std::nullopt); }

    void Awake() override;
    void Start() override;
    // Something the game cannot run without is missing or damaged: the run ends with exit code
    // 2, as when the start scene cannot be loaded, rather than as a blank game.
    static void FailStartup(const std::string& reason);
    void Init() override;
    void Dispose() override;

    void OnPatchMgrInit(const CoreEvent<int>& e);
    void OnPatchMgrPatchOver(const CoreEvent<int>& e);
    void OnCameraMgrInited(const CoreEvent<int>& e);
    void OnConfigMgrInit(const CoreEvent<int>& e);
    void OnResetApp(const CoreEvent<int>& e);

private:
    static inline std::optional<bool> s_patchModeOverride;
    static inline std::optional<bool> s_releaseModeOverride;
};

}  // namespace game
