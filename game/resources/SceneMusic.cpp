#include "game/resources/SceneMusic.h"

#include "engine/async/Awaitables.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"
#include "game/resources/SoundMgr.h"

namespace game {

ENG_REGISTER_COMPONENT(SceneMusic);

namespace {

bool Ready(const std::string& music) {
    return SoundMgr::HasInstance() && SoundMgr::Instance().HasClip(music);
}

eng::Task<void> StartWhenReady(eng::Handle<SceneMusic> self, std::string music, float waitSeconds) {
    // The music has its own source; the scene's sound effects need the emitters, which may not
    // be prepared yet (the first scene of the game, or after a battle emptied the pools).
    if (!ResPoolMgr::Instance().FindPool(SoundMgr::kEmitterPool))
        ResPoolMgr::Instance().InitPool(SoundMgr::kEmitterPool, 5);
    const double until = eng::Time::time() + waitSeconds;
    // A named awaitable: g++ 12 destroys temporaries of a co_await expression twice.
    eng::Until ready([&music, until] { return Ready(music) || eng::Time::time() > until; });
    co_await ready;
    if (!SoundMgr::HasInstance()) {
        // A game without its sound manager (a tool, a test of something else) plays nothing.
        eng::Log::Info("SceneMusic: no sound manager for " + music);
        co_return;
    }
    if (!Ready(music)) {
        eng::Log::Warning("SceneMusic: " + music + " is not there to play");
        co_return;
    }
    SoundMgr::Instance().playBackgrundMusic(music);
    if (SceneMusic* m = self.Get()) m->OnStarted();
}

}  // namespace

void SceneMusic::Start() {
    StartRoutine(StartWhenReady(eng::Handle<SceneMusic>(this), music, waitSeconds));
}

}  // namespace game
