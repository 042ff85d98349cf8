#include "game/resort/TouristSystem.h"

#include <glm/gtc/quaternion.hpp>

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

std::string TouristSystem::GetRandomTouristResource() const {
    const int i = eng::Random::Range(0, static_cast<int>(touristsRes.size()));
    return std::string(touristsRes[static_cast<std::size_t>(i)]);
}

void TouristSystem::CreateTourist(eng::Transform* trans, std::function<void(eng::GameObject*)> OnCreateHandler) {
    if (!trans) {
        eng::Log::Error("[TouristSystem] CreateTourist without a place to create the tourist at");
        return;
    }
    eng::StartDetached(Create(trans, trans->position(), trans->rotation(), std::move(OnCreateHandler)));
}

namespace {

// Waits until the agent stands on the navigation mesh, then makes the object a tourist and sends
// him to the desk's line. Runs on the agent, so it ends with the object.
eng::Task<void> JoinResort(eng::NavMeshAgent* agentPtr) {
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
    if (!tourist) tourist = go->AddComponent<Tourist>();
    CheckInFacility* desk = FacilityFacade::Instance().CheckIn.Get();
    if (!desk) {
        eng::Log::Error("[TouristSystem] there is no check-in desk; " + go->name() + " waits where he stands");
        co_return;
    }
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
    _totalCount += 1;
    if (eng::Transform* t = at.Get()) {
        position = t->position();
        rotation = t->rotation();
    }
    eng::Transform* tt = go->transform();
    tt->SetPosition(position);
    tt->SetRotation(rotation);
    tt->localScale = glm::vec3(kTouristScale);
    if (handler) handler(go);
    auto* agent = go->AddComponent<eng::NavMeshAgent>();
    agent->speed = eng::NavMeshAgent::kDefaultSpeed * 2.f;
    agent->StartRoutine(JoinResort(agent));
}

}  // namespace game
