#pragma once
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class Fields;
class NavMesh;
namespace detail {
struct NavCore;
struct NavWorld;
}  // namespace detail

// Walks its object over the navigation mesh of its scene. The object's transform follows the
// agent while it walks; a standing agent leaves the transform alone (game code may place it on a
// seat) and starts its next walk from wherever the object then is.
// Other agents are walked through: there is no avoidance or separation, and off-mesh links are
// not traversed.
class NavMeshAgent : public Component {
    ENG_COMPONENT(NavMeshAgent)
public:
    static constexpr float kDefaultSpeed = 3.5f;

    float speed = kDefaultSpeed;   // units per second of game time
    float stoppingDistance = 0.f;  // the walk ends once the rest of the path is this short
    float angularSpeed = 120.f;    // degrees per second while turning to face the walk
    bool updateRotation = true;

    static void Reflect(Fields<NavMeshAgent>& f);

    // Walks to the point of the mesh nearest `target`. False (and a warning) when the agent or the
    // target is off the mesh; the agent then keeps what it was doing.
    bool SetDestination(const glm::vec3& target);
    // The point of the mesh nearest the requested destination (a partial path ends short of it);
    // its own position when it has no destination.
    glm::vec3 destination() const;
    // Length of the rest of the path. +infinity while unknown: from SetDestination until the path
    // exists (planned in the navigation phase), and when there is no destination. Past the next
    // few corners the rest is taken as a straight line (never more than the walk); it is measured
    // along the whole path whenever it could be within the stopping distance.
    float remainingDistance() const;
    bool pathPending() const { return pending_; }
    // A path is known and not yet walked to its end.
    bool hasPath() const { return hasPath_ && !arrived_; }
    // The destination cannot be reached; the path ends at the nearest reachable point.
    bool pathPartial() const { return partial_; }
    bool isOnNavMesh() const { return world_ != nullptr; }
    bool isStopped() const { return stopped_; }
    // A stopped agent stands where it is and keeps its destination; unstopped, it walks on.
    void SetStopped(bool stopped);
    // Puts the agent at the point of the mesh nearest `position` and drops its path.
    bool Warp(const glm::vec3& position);
    void ResetPath();
    glm::vec3 velocity() const;
    NavMesh* navMesh() const;

    // Told of every change to the walk other than the steady step of a frame: a destination set,
    // the first step on a new path, arrival, stopped or resumed, a reset, a warp, the object moved
    // by game code, put on or taken off a mesh, the agent disabled. Between two such calls the
    // steady walk keeps remainingDistance() above stoppingDistance (reaching it is arrival), so a
    // component that only waits for arrival may pause its Update and resume it when told.
    // A change of stoppingDistance itself is seen by the walk on its next step, not before.
    // T has `void OnWalkChanged(NavMeshAgent&)`. It is called at once, also from inside the
    // navigation phase: it should only take note (resume its Update), not change any agent.
    // Held by handle: a destroyed listener is skipped. nullptr removes it.
    void SetWalkListener(std::nullptr_t) {
        listener_ = nullptr;
        notify_ = nullptr;
    }
    template <class T>
    void SetWalkListener(T* listener) {
        listener_ = listener;
        notify_ = [](Component* c, NavMeshAgent& a) { static_cast<T*>(c)->OnWalkChanged(a); };
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::NavCore;
    friend class NavSystem;
    static detail::NavCore* Core();

    void NotifyWalkChanged();

    // Read by the walk update every frame, next to the public fields it reads; what it writes
    // every frame lives in its walker record, copied back here when the walk ends.
    bool hasPath_ = false;
    bool pending_ = false;
    bool arrived_ = false;
    bool hasDestination_ = false;
    bool partial_ = false;
    bool stopped_ = false;
    bool warnedOffMesh_ = false;
    detail::NavWorld* world_ = nullptr;  // the mesh it stands on; null while off every mesh
    glm::vec3 written_{0.f};             // what the agent last wrote to the transform
    float remaining_ = 0.f;
    int walkIndex_ = -1;           // in the world's walker list while walking
    int planIndex_ = -1;           // in the queue of paths to plan
    int listIndex_ = -1;           // in the system's agent list
    int unplacedIndex_ = -1;       // in the list of agents not yet on a mesh
    std::uint64_t meshRef_ = 0;    // polygon under meshPosition_
    std::uint64_t targetRef_ = 0;  // polygon under target_
    glm::vec3 meshPosition_{0.f};  // last position on the mesh
    glm::vec3 target_{0.f};
    glm::vec3 placeTried_{0.f};     // where placing on a mesh last failed
    std::uint32_t placeEpoch_ = 0;  // mesh generation of that attempt
    Handle<Component> listener_;
    void (*notify_)(Component*, NavMeshAgent&) = nullptr;
};

}  // namespace eng
