#include "game/framework/ProgressPrepareLoad.h"

#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "game/data/DataMgr.h"
#include "game/framework/ProgressMgr.h"
#include "game/framework/Singleton.h"

namespace game {

ENG_REGISTER_STATE_BEHAVIOUR(ProgressPrepareLoad);

namespace {
// The flag is process state: a test that starts the game again starts it from nothing.
[[maybe_unused]] const bool kResetRegistered =
    (detail::RegisterSingletonReset([] { ProgressPrepareLoad::HasPrepareLoaded = false; }), true);
}  // namespace

void ProgressPrepareLoad::OnStateEnter(eng::Animator&, const eng::AnimatorStateInfo&) {
    ProgressMgr::Instance().ShowLoading({});
    eng::StartDetached(InitAll());
}

eng::Task<void> ProgressPrepareLoad::InitAll() {
    co_await eng::Seconds(0.1);
    DataMgr::Instance().LoadPlayerRecord();
    DataMgr::Instance().PayOfflineEarnings();
    FinishLoading();
}

void ProgressPrepareLoad::FinishLoading() {
    HasPrepareLoaded = true;
    ProgressMgr::Instance().CompleteLoading();
}

}  // namespace game
