/*
 * Keeps its object alive across scene loads and gives each FinishLoading call its own routine,
 * which waits one second and then invokes the registered actions.
 */
#include "game/framework/AutoLoading.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

ENG_REGISTER_COMPONENT(AutoLoading);

void AutoLoading::Start() {
    eng::DontDestroyOnLoad(gameObject());
}

void AutoLoading::FinishLoading() {
    StartRoutine(FinishLater());
}

eng::Task<void> AutoLoading::FinishLater() {
    co_await eng::Seconds(1.0);
    OnFinishLoading.Invoke();
}

}  // namespace game
