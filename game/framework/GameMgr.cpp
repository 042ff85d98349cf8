/*
 * Drives start-up as a chain of bus events. Awake applies the run settings and calls Init, which
 * registers the handlers and then initialises the pool and patch managers. EID_PatchMgrOver with
 * code 1 or 2 initialises the resource and config managers, and EID_ConfigMgrInit with 1
 * initialises the UI, data and sound managers. The remaining handlers only log and, for patch and
 * camera readiness, unregister themselves on payload 1.
 */
#include "game/framework/GameMgr.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/patch/PatchMgr.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SoundMgr.h"
#include "game/ui/UIMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(GameMgr);

using D = EventMgr::CoreEventDelegate<int>;

void GameMgr::Awake() {
    RegisterInstance(this);
    eng::Time::SetSleepTimeout(eng::Time::kNeverSleep);
    eng::Time::SetTargetFrameRate(30);
    eng::DontDestroyOnLoad(gameObject());
    if (s_patchModeOverride) PatchMode = *s_patchModeOverride;
    if (s_releaseModeOverride) AndriodRleaseMode = *s_releaseModeOverride;
    Init();
}

void GameMgr::Start() {
    // The progress controller drives every step of the game from the login on.
    eng::Animator* progress = gameObject()->GetComponent<eng::Animator>();
    // An object without an Animator passes; only an Animator that has no runtime controller fails
    // the start-up.
    if (progress && !progress->runtimeController())
        FailStartup("the progress controller \"" + progress->controller + "\" cannot be used");
}

void GameMgr::FailStartup(const std::string& reason) {
    eng::Log::Error("Start-up failed: " + reason);
    // With no engine running there is nothing to quit, and the failure is only logged.
    if (eng::Engine::Exists()) eng::Engine::Get().RequestQuit(2);
}

void GameMgr::Init() {
    // Registered before the managers below are initialised: dispatch is synchronous and keeps
    // nothing for late listeners, so an event sent from inside their Init would otherwise be lost.
    EventMgr::AddEventListener<int>(ECoreEventType::EID_PatchMgrInit, D(this, &GameMgr::OnPatchMgrInit));
    EventMgr::AddEventListener<int>(ECoreEventType::EID_PatchMgrOver, D(this, &GameMgr::OnPatchMgrPatchOver));
    EventMgr::AddEventListener<int>(ECoreEventType::EID_CameraMgrInited,
                                    D(this, &GameMgr::OnCameraMgrInited));
    EventMgr::AddEventListener<int>(ECoreEventType::EID_ConfigMgrInit, D(this, &GameMgr::OnConfigMgrInit));
    EventMgr::AddEventListener<int>(ECoreEventType::EID_ResetApp, D(this, &GameMgr::OnResetApp));
    ResPoolMgr::Instance().Init();
    PatchMgr::Instance().Init();
    SingletonComponent<GameMgr>::Init();
}

void GameMgr::Dispose() {
    SingletonComponent<GameMgr>::Dispose();
}

void GameMgr::OnPatchMgrInit(const CoreEvent<int>& e) {
    if (e.Data() == 1) {
        // The fresh delegate equals the registered one because object, class and method match.
        // Removing it during its own dispatch is allowed, as the bus iterates over a copy of the
        // list.
        EventMgr::RemoveEventListener<int>(ECoreEventType::EID_PatchMgrInit,
                                           D(this, &GameMgr::OnPatchMgrInit));
        eng::Log::Warning("Patch Init ok");
    } else {
        eng::Log::Warning("Patch init error");
    }
}

void GameMgr::OnPatchMgrPatchOver(const CoreEvent<int>& e) {
    eng::Time::SetTargetFrameRate(30);
    const int code = e.Data();
    // A code such as 0 leaves before the removal below, so the handler stays registered and a
    // later event with 1 or 2 can still continue the start-up.
    if (code != 1 && code != 2) {
        eng::Log::Warning("Patch over error");
        return;
    }
    ResMgr::Instance().Init();
    ConfigMgr::Instance().Init();
    EventMgr::RemoveEventListener<int>(ECoreEventType::EID_PatchMgrOver,
                                       D(this, &GameMgr::OnPatchMgrPatchOver));
    eng::Log::Info(code == 1 ? "Patch over ok" : "Patch over error ");
}

void GameMgr::OnCameraMgrInited(const CoreEvent<int>& e) {
    if (e.Data() != 1) return;
    EventMgr::RemoveEventListener<int>(ECoreEventType::EID_CameraMgrInited,
                                       D(this, &GameMgr::OnCameraMgrInited));
    eng::Log::Warning("OnCameraMgrInited ok");
}

void GameMgr::OnConfigMgrInit(const CoreEvent<int>& e) {
    // Without payload 1 the chain stops here, and this event initialises none of the three
    // managers below.
    if (e.Data() != 1) {
        eng::Log::Warning("Config error");
        return;
    }
    eng::Log::Info("Config ok");
    UIMgr::Instance().Init();
    DataMgr::Instance().Init();
    SoundMgr::Instance().Init();
}

void GameMgr::OnResetApp(const CoreEvent<int>& e) {
    eng::Log::Warning(e.Data() == 1 ? "OnResetApp ok" : "OnResetApp error");
}

}  // namespace game
