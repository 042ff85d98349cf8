/*
 * Runs a timed stay in the pool with its own rhythm of swims inside it. The start resets both
 * clocks, enters the pool and looks up the swim points; the update lets `Swim` pick a new point
 * when one is due, ends the stay when the use time is over, and otherwise sleeps until the nearer
 * deadline.
 */
#include "game/resort/tasks/SwimmingAtPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/Tourist.h"

namespace game {

void SwimmingAtPool::OnStart() {
    startMark_ = swimMark_ = 0.0;
    swimInterval_ = 0.f;
    swims_ = 0;
    entered_ = false;
    swimPoints_.Reset();
    SwimingPoolFacility* pool = ComponentOn<SwimingPoolFacility>(swimPool.Value());
    Tourist* t = tourist();
    if (!pool || !t) return;
    UseTime.SetPrivateValue(pool->UseTime);
    pool->EnterFacility(*t);
    // The points are searched for under the pool's parent, not under the pool itself. Without them
    // the stay still runs its full time, but he is sent to no point.
    if (eng::Transform* parent = pool->transform()->parent()) swimPoints_ = parent->Find("SwimmingPoints");
    entered_ = true;
}

void SwimmingAtPool::Swim() {
    const double now = Now();
    if (swimMark_ == 0.0) swimMark_ = now;
    // The interval starts at 0, so the first call only sets the mark and the first swim begins at
    // a later update.
    if (!(static_cast<double>(swimInterval_) < now - swimMark_)) return;
    swimInterval_ = eng::Random::Range(kMinSwim, kMaxSwim);
    swimMark_ = now;
    ++swims_;
    eng::Transform* points = swimPoints_.Get();
    Tourist* t = tourist();
    // The next interval is already drawn by now, so a swim without points is skipped until then,
    // not tried again at each update.
    if (!points || points->childCount() == 0 || !t) return;
    eng::Transform* point = points->GetChild(eng::Random::Range(0, points->childCount()));
    t->PlaySwimAnime();
    if (eng::NavMeshAgent* a = t->agent()) {
        a->SetStopped(false);
        a->SetDestination(point->position());
    }
}

eng::TaskStatus SwimmingAtPool::OnUpdate() {
    SwimingPoolFacility* pool = ComponentOn<SwimingPoolFacility>(swimPool.Value());
    Tourist* t = tourist();
    if (!entered_ || !pool || !t) return eng::TaskStatus::Failure;
    // Comes before the end check, so a swim can still begin in the update that ends the stay.
    Swim();
    if (startMark_ == 0.0) startMark_ = Now();
    if (static_cast<double>(UseTime.Value()) < Now() - startMark_) {
        pool->FinishToExit(*t);
        return eng::TaskStatus::Success;
    }
    // Up at the next swim or at the end of the stay, whichever comes first.
    const double end = startMark_ + UseTime.Value();
    // With a mark of 100, an interval of 40 and a stay ending at 130, he sleeps until 130.
    const double nextSwim = swimMark_ + swimInterval_;
    SleepUntil(nextSwim < end ? nextSwim : end);
    WakeIfGone(pool);
    return eng::TaskStatus::Running;
}

ENG_REGISTER_BT_TASK(SwimmingAtPool);

}  // namespace game
