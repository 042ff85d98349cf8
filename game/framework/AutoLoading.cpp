#include "game/framework/AutoLoading.h"

#include "engine/async/Awaitables.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace game {

ENG_REGISTER_COMPONENT(AutoLoading);

namespace {
eng::Task<void> FinishAfterASecond(eng::Handle<AutoLoading> self) {
    co_await eng::Seconds(1.0);
    if (AutoLoading* a = self.Get()) a->OnFinishLoading.Invoke();
}
}  // namespace

void AutoLoading::Start() {
    eng::DontDestroyOnLoad(gameObject());
}

void AutoLoading::FinishLoading() {
    StartRoutine(FinishAfterASecond(eng::Handle<AutoLoading>(this)));
}

}  // namespace game
