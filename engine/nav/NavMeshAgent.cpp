/*
 * Takes an agent's commands and reports its state, while a NavCore shared through NavSystem holds
 * the lists and queues it takes part in. A command checks that the agent is registered and on a
 * mesh, updates the flags that describe the walk, passes the work to the core and then tells the
 * listener. listIndex_ and walkIndex_ are negative while the agent is not registered or not
 * walking; walkIndex_ points into the walkers of world_, so the two belong together.
 */
#include "engine/nav/NavMeshAgent.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCore.h"

namespace eng {
namespace {

std::string Describe(const glm::vec3& p) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", p.x, p.y, p.z);
}

}  // namespace

// Null when the engine is gone or has no NavSystem, so that OnDisable can still run then. Callers
// must test the result.
detail::NavCore* NavMeshAgent::Core() {
    if (!Engine::Exists()) return nullptr;
    NavSystem* s = Engine::Get().FindSystem<NavSystem>();
    return s ? s->core_.get() : nullptr;
}

void NavMeshAgent::Reflect(Fields<NavMeshAgent>& f) {
    f.Add("speed", &NavMeshAgent::speed)
        .Add("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Add("angularSpeed", &NavMeshAgent::angularSpeed)
        .Add("updateRotation", &NavMeshAgent::updateRotation);
}

// Infinity stands for no path yet, also between SetDestination and the finished plan, so a test
// such as remaining < 1 does not mistake a waiting agent for one that has arrived.
float NavMeshAgent::remainingDistance() const {
    if (!hasPath_) return std::numeric_limits<float>::infinity();
    // A walker keeps its own up to date; it is copied back when the walk ends.
    if (walkIndex_ >= 0 && world_) return world_->walkers[static_cast<std::size_t>(walkIndex_)].remaining;
    return remaining_;
}

void NavMeshAgent::NotifyWalkChanged() {
    if (!notify_) return;
    // The listener is looked up at each call, and nothing is sent when the lookup gives null. The
    // callback runs inside the command that caused it, after the flags are set.
    if (Component* c = listener_.Get()) notify_(c, *this);
}

void NavMeshAgent::OnEnable() {
    Engine::Get().System<NavSystem>().core_->Register(this);
}

void NavMeshAgent::OnDisable() {
    if (detail::NavCore* c = Core()) c->Unregister(this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    detail::NavCore* c = Core();
    const std::string& name = gameObject()->name();
    if (!c || listIndex_ < 0) {
        Log::Warning("[NavMeshAgent] SetDestination on the inactive agent " + name);
        return false;
    }
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        Log::Warning("[NavMeshAgent] SetDestination on " + name + " with a point that is not finite");
        return false;
    }
    if (!world_) c->Place(this);
    if (!world_) {
        Log::Warning("[NavMeshAgent] SetDestination on " + name + ", which is not on a navigation mesh");
        return false;
    }
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    if (!world_->mesh->impl().Snap(target, ref, snapped)) {
        Log::Warning("[NavMeshAgent] the destination " + Describe(target) + " of " + name +
                     " is not on the navigation mesh");
        return false;
    }
    // Reached once all checks have passed, so a refused destination leaves the previous one in
    // force. The stored target is the snapped point, which can differ from the one asked for.
    target_ = snapped;
    targetRef_ = ref;
    hasDestination_ = true;
    pending_ = true;
    hasPath_ = false;
    arrived_ = false;
    partial_ = false;
    c->QueuePlan(this);
    NotifyWalkChanged();
    return true;
}

glm::vec3 NavMeshAgent::destination() const {
    if (hasDestination_) return target_;
    return transform() ? transform()->position() : glm::vec3(0.f);
}

// Stopping keeps the destination, so that resuming can queue a new plan from where the agent
// stands. On an unregistered agent just the flag changes. Repeating the current state does nothing
// and sends no notice.
void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    detail::NavCore* c = Core();
    if (c && listIndex_ >= 0) {
        if (stopped) {
            // It stands where the last frame left it, which is where its transform already is.
            if (walkIndex_ >= 0) c->RemoveFromCrowd(this, true);
        } else if (hasDestination_ && !arrived_ && world_) {
            c->QueuePlan(this);
        }
    }
    NotifyWalkChanged();
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    detail::NavCore* c = Core();
    if (!c || listIndex_ < 0) {
        Log::Warning("[NavMeshAgent] Warp on the inactive agent " + gameObject()->name());
        return false;
    }
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    detail::NavWorld* w = c->FindWorld(this, position, ref, snapped);
    if (!w) {
        Log::Warning("[NavMeshAgent] cannot warp " + gameObject()->name() + " to " + Describe(position) +
                     ": no navigation mesh there");
        return false;
    }
    // Leaves the crowd before world_ is replaced, because walkIndex_ refers to the walkers of the
    // old world. The mesh was looked up earlier, so a failed warp changes nothing. stopped_ is
    // kept.
    c->RemoveFromCrowd(this, false);
    c->Unqueue(this);
    hasDestination_ = pending_ = hasPath_ = arrived_ = partial_ = false;
    world_ = w;
    meshRef_ = ref;
    meshPosition_ = snapped;
    transform()->SetPosition(snapped);
    written_ = snapped;
    warnedOffMesh_ = false;
    detail::ListRemove<&NavMeshAgent::unplacedIndex_>(c->unplaced, this);
    NotifyWalkChanged();
    return true;
}

// Forgets the destination and the path but keeps the agent's place on the mesh and its stopped
// state.
void NavMeshAgent::ResetPath() {
    detail::NavCore* c = Core();
    if (c) {
        c->RemoveFromCrowd(this, true);
        c->Unqueue(this);
    }
    hasDestination_ = pending_ = hasPath_ = arrived_ = partial_ = false;
    NotifyWalkChanged();
}

// Zero unless the agent has a walker, so also while it is stopped or waiting for its first plan.
glm::vec3 NavMeshAgent::velocity() const {
    if (walkIndex_ < 0 || !world_) return glm::vec3(0.f);
    const float* v = world_->walkers[static_cast<std::size_t>(walkIndex_)].vel;
    return {v[0], v[1], v[2]};
}

NavMesh* NavMeshAgent::navMesh() const {
    return world_ ? world_->mesh.get() : nullptr;
}

ENG_REGISTER_COMPONENT(NavMeshAgent);

}  // namespace eng
