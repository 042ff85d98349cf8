#pragma once
// Private to engine/nav: the state behind NavSystem, shared by the system and the agents.
#include <recastnavigation/DetourCrowd.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavSystem.h"

namespace eng::detail {

// The crowd only steers: with avoidance and separation off its agents are points. A small radius
// keeps the crowd's slow-down before the goal (two radii) short, and a query range this small
// keeps it from collecting neighbours and wall segments that nothing would use.
inline constexpr float kSteerRadius = 0.05f;
inline constexpr float kQueryRange = 0.01f;
// Agents reach full speed (and stop) within a frame or two.
inline constexpr float kAcceleration = 1000.f;

inline dtCrowdAgentParams CrowdAgentParams(const NavMeshBuildSettings& s, float speed) {
    dtCrowdAgentParams p{};
    p.radius = kSteerRadius;
    p.height = s.agentHeight;
    p.maxAcceleration = kAcceleration;
    p.maxSpeed = speed > 0.f ? speed : 0.f;
    p.collisionQueryRange = kQueryRange;
    p.pathOptimizationRange = s.agentRadius * 30.f > 1.f ? s.agentRadius * 30.f : 1.f;
    p.separationWeight = 0.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}
// Sizes the crowd's placement box and proximity grid.
inline float CrowdMaxRadius(const NavMeshBuildSettings& s) { return s.agentRadius > kSteerRadius ? s.agentRadius : kSteerRadius; }

// Lists of agents that know their own place in them (swap removal, no search).
template <int NavMeshAgent::*Index>
void ListAdd(std::vector<NavMeshAgent*>& list, NavMeshAgent* a) {
    if (a->*Index >= 0) return;
    a->*Index = static_cast<int>(list.size());
    list.push_back(a);
}

template <int NavMeshAgent::*Index>
void ListRemove(std::vector<NavMeshAgent*>& list, NavMeshAgent* a) {
    const int i = a->*Index;
    if (i < 0) return;
    NavMeshAgent* last = list.back();
    list[static_cast<std::size_t>(i)] = last;
    last->*Index = i;
    list.pop_back();
    a->*Index = -1;
}

// A mesh and the crowd that walks on it.
struct NavWorld {
    Scene* scene = nullptr;  // compared by address only; the world goes before its scene does
    std::unique_ptr<NavMesh> mesh;
    dtCrowd* crowd = nullptr;
    int capacity = 0;
    std::vector<NavMeshAgent*> walkers;  // the agents with a crowd slot

    NavWorld() = default;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;
    ~NavWorld() { dtFreeCrowd(crowd); }
};

// Agents are kept by pointer in these lists only while enabled: OnDisable takes them out, the
// way the engine keeps its update lists.
struct NavCore {
    explicit NavCore(Engine& e) : engine(e) {}

    Engine& engine;
    std::vector<std::unique_ptr<NavWorld>> worlds;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshAgent*> unplaced;
    std::vector<NavMeshAgent*> planQueue;
    std::vector<dtPolyRef> path;
    std::vector<float> straight;
    NavMeshBuildSettings settings;
    int initialCapacity = 64;
    int maxPathsPerFrame = 256;
    std::uint32_t meshEpoch = 1;
    NavSystem::Stats stats;

    void Register(NavMeshAgent* a);
    void Unregister(NavMeshAgent* a);
    // Puts the agent on the mesh nearest to its object (its own scene's first).
    bool Place(NavMeshAgent* a);
    NavWorld* FindWorld(const NavMeshAgent* a, const glm::vec3& p, dtPolyRef& ref, glm::vec3& snapped) const;
    void QueuePlan(NavMeshAgent* a);
    void Unqueue(NavMeshAgent* a);
    void Plan(NavMeshAgent* a);
    int AddToCrowd(NavWorld& w, NavMeshAgent* a, const float* pos);
    // Frees the agent's crowd slot; with `keepPosition` its standing point is where it walked to.
    void RemoveFromCrowd(NavMeshAgent* a, bool keepPosition);
    void Grow(NavWorld& w);
    void Finish(NavWorld& w, float dt);
    // Every agent on the world leaves it; with `keepDestinations` they walk on once placed again.
    void Detach(NavWorld& w, bool keepDestinations);
    void PlaceAll(bool force);
    NavWorld* WorldOf(const Scene* scene) const;
    float ExactRemaining(NavWorld& w, const dtCrowdAgent& ca);
};

}  // namespace eng::detail
