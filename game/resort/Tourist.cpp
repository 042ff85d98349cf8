#include "game/resort/Tourist.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/FxMgr.h"
#include "game/config/ConfigMgr.h"
#include "game/config/TableChecks.h"
#include "game/data/DataMgr.h"
#include "game/resort/IStatisticable.h"
#include "game/resort/ResortEconomy.h"
#include "game/resources/ResPoolMgr.h"
#include "game/util/FuncUtil.h"

namespace game {
namespace {

bool pausedWalks = true;

}  // namespace

void Tourist::AllowPausedWalks(bool allowed) {
    pausedWalks = allowed;
}

// Asked for on every change of a walk: one handle lookup when the component is known.
eng::NavMeshAgent* Tourist::agent() {
    if (eng::NavMeshAgent* a = agent_.Get()) return a;
    eng::NavMeshAgent* a = GetComponent<eng::NavMeshAgent>();
    agent_ = a;
    return a;
}

eng::Animator* Tourist::animator() {
    if (eng::Animator* a = animator_.Get()) return a;
    eng::Animator* a = gameObject()->GetComponentInChildren<eng::Animator>(true);
    animator_ = a;
    return a;
}

void Tourist::Play(std::string_view state) {
    if (eng::Animator* a = animator()) a->Play(state);
}

void Tourist::PlayMoveAnime() {
    Play("walk");
}
void Tourist::PlaySwimAnime() {
    Play("swim");
}

void Tourist::MoveTo(const glm::vec3& pos) {
    eng::NavMeshAgent* a = agent();
    if (!a) {
        eng::Log::Warning("[Tourist] " + gameObject()->name() + " has no navigation agent and cannot walk");
        return;
    }
    if (!a->isOnNavMesh()) {
        pendingTarget_ = pos;
        if (!waitingForMesh_) {
            waitingForMesh_ = true;
            StartRoutine(WaitForMeshThenWalk());
        }
        return;
    }
    BeginWalk(pos);
}

eng::Task<void> Tourist::WaitForMeshThenWalk() {
    const eng::Handle<Tourist> self(this);
    co_await eng::Until([self] {
        Tourist* t = self.Get();
        return !t || (t->agent() && t->agent()->isOnNavMesh());
    });
    waitingForMesh_ = false;
    BeginWalk(pendingTarget_);
}

void Tourist::BeginWalk(const glm::vec3& pos) {
    eng::NavMeshAgent* a = agent();
    if (!a) return;
    isNearby = FuncUtil::Check2DArrival(transform()->position(), pos);
    if (isNearby) {
        // Already there: a walk still under way to somewhere else ends here too.
        if (onNav) StopMove();
        _isArrival = true;
        SetOnNav(false);
        WakeWaiter();
        return;
    }
    _isArrival = false;
    hasRemain = false;
    PlayMoveAnime();
    a->SetWalkListener(this);
    a->SetStopped(false);
    if (!a->SetDestination(pos)) {
        // Nowhere to walk to (the agent logged why): he counts as there, so nothing waits on him.
        Arrive();
        return;
    }
    SetOnNav(true);
}

void Tourist::SetOnNav(bool walking) {
    onNav = walking;
    // Only a walk has per-frame work: standing tourists stay out of the frame's updates.
    PauseUpdate(!walking);
}

void Tourist::OnWalkChanged(eng::NavMeshAgent&) {
    if (onNav) PauseUpdate(false);
}

void Tourist::Update() {
    if (!onNav) return;
    if (eng::NavMeshAgent* a = agent()) {
        const float remaining = a->remainingDistance();
        if (!hasRemain && remaining > a->stoppingDistance) hasRemain = true;
        if (hasRemain) {
            _isArrival = remaining <= a->stoppingDistance;
            if (_isArrival) {
                Arrive();
                return;
            }
        }
    }
    // What he saw holds until the agent tells of a change: the steady walk never comes within
    // the stopping distance without arriving.
    if (pausedWalks) PauseUpdate(true);
}

void Tourist::Arrive() {
    StopMove();
    _isArrival = true;
    WakeWaiter();
    if (OnArrivalOnce.empty()) return;
    // Handlers may add handlers for the next walk: raise the ones of this walk only.
    auto handlers = std::move(OnArrivalOnce);
    OnArrivalOnce.clear();
    for (auto& h : handlers) h(*this);
}

void Tourist::WakeWaiter() {
    if (waiter_.IsEmpty()) return;
    const eng::BtWakeHandle w = waiter_;
    waiter_ = {};
    w.Wake();
}

void Tourist::LeaveQueue() {
    IsInQueue = false;
    WakeWaiter();
}

void Tourist::StopMove() {
    Play("idle");
    if (eng::NavMeshAgent* a = agent()) a->SetStopped(true);
    SetOnNav(false);
    hasRemain = false;
}

void Tourist::EatingAt(eng::Transform* seat) {
    if (!seat) return;
    transform()->SetPosition(seat->position());
    transform()->SetRotation(seat->rotation());
    Play("eat");
}

void Tourist::LyingAt(eng::Transform* seat) {
    if (!seat) return;
    transform()->SetPosition(seat->position());
    transform()->SetRotation(seat->rotation());
    Play("lying");
}

void Tourist::SetCurrentBuilding(const Building01Info& info) {
    _currentBuildingInfo = info;
    CurrentBuildingId = info.Index;
}

std::optional<Building01Info> Tourist::ReadBuilding01Info(int index) {
    // A row refused for a negative price or experience pays nothing rather than taking money.
    return CheckedRow<Building01Info>(index);
}

void Tourist::PayMoney(IStatisticable* facility) {
    if (CurrentBuildingId <= 0) return;
    StartRoutine(Payment(eng::Handle<eng::Component>(dynamic_cast<eng::Component*>(facility))));
}

eng::Task<void> Tourist::Payment(eng::Handle<eng::Component> earningPlace) {
    ++paymentsInFlight_;
    eng::Handle<eng::GameObject> fx = ResPoolMgr::Instance().Spawn(std::string(kMoneyFx));
    if (eng::GameObject* go = fx.Get()) {
        go->transform()->SetParent(transform(), false);
        go->SetActive(true);
    }
    co_await eng::Seconds(kPayDelay);
    // Whatever he is registered with now; an earlier payment may have used the registration.
    if (CurrentBuildingId > 0) {
        const auto info = ReadBuilding01Info(CurrentBuildingId);
        if (info) {
            DataMgr& data = DataMgr::Instance();
            data.AddExp(info->ExpUseBuilding);
            const int pay = ResortEconomy::Instance().Pay(info->BuildingPrice);
            data.EarnMoney(pay);
            if (auto* place = dynamic_cast<IStatisticable*>(earningPlace.Get())) {
                place->SetTotalInCome(place->TotalInCome() + pay);
                place->SetTouristUsage(place->TouristUsage() + 1);
                ResortEconomy::Instance().RecordUse(*earningPlace.Get(), pay);
            }
            FxMgr::Instance().Spaw_HudText(std::to_string(pay),
                                           transform()->position() + glm::vec3(0.f, 1.f, 0.f));
        } else {
            eng::Log::Warning("[Tourist] no Building01 row " + std::to_string(CurrentBuildingId) +
                              "; nothing is paid");
        }
        CurrentBuildingId = -1;
    }
    co_await eng::Seconds(kPayDelay);
    ResPoolMgr::Instance().Despawn(fx);
    --paymentsInFlight_;
}

ENG_REGISTER_COMPONENT(Tourist);

}  // namespace game
