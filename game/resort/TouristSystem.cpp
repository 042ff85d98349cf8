/*
 * Spawns tourists and orders the boats that fill the resort up to the people limit. A creation
 * request starts a detached coroutine that instantiates a random avatar, records and places it,
 * then starts a routine on its agent that waits for the navigation mesh before joining the
 * check-in line. A boat runs in a detached coroutine of its own, with a flag that is cleared when
 * it is ordered and set again when it has unloaded or could not be made. That coroutine ends by
 * asking for another boat if people are still missing.
 */
#include "game/resort/TouristSystem.h"

#include <fmt/core.h>

#include <algorithm>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Timeline.h"

#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/resort/Boat.h"
#include "game/resort/CheckInFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/Tourist.h"
#include "game/resources/ResPoolMgr.h"

namespace game {

namespace {
// A tourist still off the mesh after this long is reported once; he keeps waiting.
constexpr double kOffMeshReport = 10.0;
}  // namespace

void TouristSystem::Init() {
    Singleton<TouristSystem>::Init();
    ResPoolMgr::Instance().InitPool(std::string(Tourist::kMoneyFx), kMoneyFxCapacity);
}

// Prunes the mutable list as it counts, so a const call still changes it. Objects waiting to be
// destroyed already count as gone, which frees their places under the limit at once.
int TouristSystem::TotalCount() const {
    std::erase_if(_alive, [](const eng::Handle<eng::GameObject>& h) {
        const eng::GameObject* go = h.Get();
        return !go || go->IsDestroyPending();
    });
    return static_cast<int>(_alive.size());
}

std::string TouristSystem::GetRandomTouristResource() const {
    const int i = eng::Random::Range(0, static_cast<int>(touristsRes.size()));
    return std::string(touristsRes[static_cast<std::size_t>(i)]);
}

void TouristSystem::CreateTourist(eng::Transform* trans,
                                  std::function<void(eng::GameObject*)> OnCreateHandler) {
    if (!trans) {
        eng::Log::Error("[TouristSystem] CreateTourist without a place to create the tourist at");
        return;
    }
    // Position and rotation are copied now, as a fallback in case the transform is gone when the
    // avatar has loaded.
    eng::StartDetached(Create(trans, trans->position(), trans->rotation(), std::move(OnCreateHandler)));
}

namespace {

// Waits until the agent stands on the navigation mesh, then makes the object a tourist and sends
// him to the desk's line. Runs on the agent, so it ends with the object.
eng::Task<void> JoinResort(eng::NavMeshAgent* agentPtr) {
    // A handle rather than the raw pointer, because the agent may be destroyed between two frames
    // of the wait.
    const eng::Handle<eng::NavMeshAgent> agent(agentPtr);
    const double since = eng::Time::time();
    bool reported = false;
    while (agent && !agent->isOnNavMesh()) {
        if (!reported && eng::Time::time() - since > kOffMeshReport) {
            reported = true;
            eng::Log::Warning("[TouristSystem] " + agent->gameObject()->name() +
                              " is not on the navigation mesh; he waits where he stands");
        }
        co_await eng::NextFrame{};
    }
    if (!agent) co_return;
    eng::GameObject* go = agent->gameObject();
    Tourist* tourist = go->GetComponent<Tourist>();
    // An avatar that already carries the component keeps it, so there is no second one.
    if (!tourist) tourist = go->AddComponent<Tourist>();
    CheckInFacility* desk = FacilityFacade::Instance().CheckIn.Get();
    if (!desk) {
        eng::Log::Error("[TouristSystem] there is no check-in desk; " + go->name() +
                        " waits where he stands");
        co_return;
    }
    // The place is asked for before he is enqueued, so it is that of the line without him. If
    // there is none, he is enqueued without being told to walk.
    if (eng::Transform* place = desk->GetQueuePos()) tourist->MoveTo(place->position());
    desk->EnqueueTourist(*tourist);
}

}  // namespace

eng::Task<void> TouristSystem::Create(eng::Handle<eng::Transform> at, glm::vec3 position, glm::quat rotation,
                                      std::function<void(eng::GameObject*)> handler) {
    const std::string key = GetRandomTouristResource();
    const auto op = co_await eng::Engine::Get().assets().Instantiate(key);
    eng::GameObject* go = op.Succeeded() ? op.Result().Get() : nullptr;
    if (!go) {
        eng::Log::Error("[TouristSystem] the avatar " + key + " could not be made: " + op.Error());
        co_return;
    }
    _createdCount += 1;
    TotalCount();  // drops the gone before the list grows
    _alive.emplace_back(go);
    // The drop-off point may have moved while the avatar loaded, so its present place wins over
    // the one saved at the request.
    if (eng::Transform* t = at.Get()) {
        position = t->position();
        rotation = t->rotation();
    }
    eng::Transform* tt = go->transform();
    tt->SetPosition(position);
    tt->SetRotation(rotation);
    tt->localScale = glm::vec3(kTouristScale);
    // The handler gets the object placed and scaled, but before the agent is added and the routine
    // for the check-in line starts.
    if (handler) handler(go);
    auto* agent = go->AddComponent<eng::NavMeshAgent>();
    agent->speed = eng::NavMeshAgent::kDefaultSpeed * 2.f;
    agent->StartRoutine(JoinResort(agent));
}

// --- boats ------------------------------------------------------------------------------------

void TouristSystem::AdditionalBoat(int peopleCount) {
    if (TotalCount() >= MaxCount || !_nextBoat) return;
    // Cleared before the coroutine starts, so further calls are turned away while this boat is
    // loading or unloading.
    _nextBoat = false;
    eng::StartDetached(BoatArrival(peopleCount));
}

void TouristSystem::KeepFilled() {
    // Boats come only to a resort that is there (not into a battle, not before the map).
    if (!FacilityFacade::HasInstance() || !FacilityFacade::Instance().CheckIn) return;
    // With a limit of 30 and 22 tourists alive, a boat for 8 is requested. At or above the limit
    // the difference is zero or negative and no boat is ordered.
    const int missing = MaxCount - TotalCount();
    if (missing > 0) AdditionalBoat(missing);
}

eng::Task<void> TouristSystem::BoatArrival(int peopleCount) {
    // The spawner may have been replaced (a test, the end of the game) while the routine waited.
    const auto mine = [this] { return HasInstance() && &Instance() == this; };
    eng::AssetLoader& loader = eng::Engine::Get().assets();
    const std::string address = kBoatAddress;
    const eng::AsyncOp<eng::Handle<eng::GameObject>> instantiate = loader.Instantiate(address);
    const auto op = co_await instantiate;
    // Members may be touched after a wait only if this check passes. It compares addresses, so it
    // does not read from a spawner that is gone.
    if (!mine()) co_return;
    eng::GameObject* boatObject = op.Succeeded() ? op.Result().Get() : nullptr;
    Boat* boat = boatObject ? boatObject->GetComponentInChildren<Boat>(true) : nullptr;
    if (!boat) {
        eng::Log::Error(fmt::format("[TouristSystem] no boat can come: {}",
                                    boatObject ? fmt::format("{} has no Boat", kBoatAddress) : op.Error()));
        // An object without a Boat is given back to the loader here, as the release on the
        // timeline's stop is not registered yet. The flag is then set, so a later request can try
        // again.
        if (boatObject) loader.ReleaseInstance(boatObject);
        _nextBoat = true;
        co_return;
    }
    boatObject->transform()->SetPosition(kBoatPosition);
    boatObject->transform()->SetEulerAngles(kBoatEuler);
    boat->SpCount = peopleCount;
    // For 80 people the interval is at most 40 / 80 = 0.5 seconds, for 10 at most 4; a shorter
    // interval on the boat itself is kept. The test avoids dividing by zero.
    if (peopleCount > 0)
        boat->tourristInterval =
            std::min(boat->tourristInterval, kRefillSeconds / static_cast<float>(peopleCount));
    const eng::Handle<eng::GameObject> instance(boatObject);
    const eng::Handle<eng::Timeline> timeline(boatObject->GetComponent<eng::Timeline>());
    // The instance is released when its timeline stops, so the listener must be in place before
    // Play. It holds a handle and checks the engine, since either may be gone by then.
    if (eng::Timeline* t = timeline.Get())
        t->AddStoppedListener([instance] {
            if (eng::Engine::Exists() && instance)
                eng::Engine::Get().assets().ReleaseInstance(instance.Get());
        });
    const eng::Handle<Boat> handle(boat);
    // Waits until the count of people to put down reaches zero, or the boat itself is destroyed.
    while (handle && handle->SpCount > 0) {
        co_await eng::NextFrame{};
        if (!mine()) co_return;
    }
    if (eng::Timeline* t = timeline.Get()) t->Play();
    // Must be set before KeepFilled, which would otherwise be refused a boat because one still
    // seemed to be under way.
    _nextBoat = true;
    // Whoever is still missing (the limit rose meanwhile, or the boat went with its scene) gets
    // the next boat.
    KeepFilled();
}

}  // namespace game
