#pragma once
// Private to engine/nav: the state behind NavSystem, shared by the system and the agents.
#include <recastnavigation/DetourPathCorridor.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshImpl.h"
#include "engine/nav/NavSystem.h"

namespace eng::detail {

// Agents do not see each other (no avoidance, no separation), so each one walks on its own:
// a Detour path corridor per walker, steered the way Detour's crowd steers an agent with turn
// anticipation and nothing else. The crowd itself would also rebuild a proximity grid, gather
// neighbours and wall segments and resolve collisions every frame for every agent, which costs
// more the denser the crowd gets and that nothing here uses.
inline constexpr int kMaxCorners = 4;
// The walk slows down over the last two of these (the crowd's radius rule), kept short.
inline constexpr float kSteerRadius = 0.05f;
// Agents reach full speed (and stop) within a frame or two.
inline constexpr float kAcceleration = 1000.f;
// A corridor that ends short of its target (the path was longer than a corridor holds) is
// planned again once fewer than this many polygons are left, after walking this long.
inline constexpr int kReplanLookAhead = 10;
inline constexpr float kReplanDelay = 1.f;
// Every this often a walker may have its corridor straightened; one walker per frame.
inline constexpr float kTopologyDelay = 0.5f;
// Polygons a walker's corridor holds (fewer on a smaller mesh: a path never visits one twice).
// Walks in a scene cross a few dozen; a longer one is planned on the way, a corridor at a time.
inline constexpr int kCorridorPolys = 64;

// One walking agent: all that its walk reads and writes every frame, but for the corridor, the
// transform and the agent's public settings. Trivially copyable: the walker list is compacted by
// swapping, while the corridor stays where the world's pool made it.
struct Walker {
    NavMeshAgent* agent = nullptr;
    // The agent's own transform: it lives as long as the agent, which leaves the walkers first.
    Transform* transform = nullptr;
    dtPathCorridor* corridor = nullptr;
    dtPolyRef targetRef = 0;  // polygon under the corridor's end
    float vel[3] = {0.f, 0.f, 0.f};
    glm::vec3 written{0.f};  // the agent's while it walks
    float remaining = 0.f;   // the agent's while it walks
    float yaw = 0.f;
    float replanTime = 0.f;
    float topologyTime = 0.f;
    bool queued = false;  // its agent waits in the queue of paths to plan
};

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

// A mesh and the agents that walk on it.
struct NavWorld {
    Scene* scene = nullptr;  // compared by address only; the world goes before its scene does
    std::unique_ptr<NavMesh> mesh;
    std::vector<Walker> walkers;
    // Corridors are made in blocks of `step` and reused; each holds fewer than `maxPath` polygons.
    std::vector<std::unique_ptr<dtPathCorridor[]>> blocks;
    std::vector<dtPathCorridor*> freeCorridors;
    int capacity = 0;
    int maxPath = 0;

    NavWorld() = default;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;
    // Drops every corridor (the agents must have left first).
    void ClearWalkers() {
        walkers.clear();
        freeCorridors.clear();
        blocks.clear();
        capacity = 0;
    }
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
    int initialCapacity = 64;  // also the step the walkers grow by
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
    // Keeps the walker's copy of "in the plan queue" in step with the agent's.
    static void MarkQueued(NavMeshAgent* a, bool queued) {
        if (a->walkIndex_ >= 0 && a->world_)
            a->world_->walkers[static_cast<std::size_t>(a->walkIndex_)].queued = queued;
    }
    void Plan(NavMeshAgent* a);
    // The agent's walker on `w`, made when it has none; nullptr when no corridor could be made.
    Walker* WalkerOf(NavWorld& w, NavMeshAgent* a);
    // Ends the agent's walk; with `keepPosition` its standing point is where it walked to.
    void RemoveFromCrowd(NavMeshAgent* a, bool keepPosition);
    bool Grow(NavWorld& w);
    // Steers and moves every walker of the world one frame and writes where it got to.
    void Move(NavWorld& w, float dt);
    // Every agent on the world leaves it; with `keepDestinations` they walk on once placed again.
    void Detach(NavWorld& w, bool keepDestinations);
    void PlaceAll(bool force);
    NavWorld* WorldOf(const Scene* scene) const;
    float ExactRemaining(NavWorld& w, const dtPathCorridor& c);
};

}  // namespace eng::detail
