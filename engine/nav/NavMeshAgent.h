#pragma once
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
    float remainingDistance() const { return hasPath_ ? remaining_ : std::numeric_limits<float>::infinity(); }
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

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::NavCore;
    friend class NavSystem;
    static detail::NavCore* Core();

    // What the walk update reads and writes every frame comes first, near the public fields.
    detail::NavWorld* world_ = nullptr;  // the mesh it stands on; null while off every mesh
    glm::vec3 written_{0.f};             // what the agent last wrote to the transform
    float remaining_ = 0.f;
    float yaw_ = 0.f;
    int walkIndex_ = -1;  // in the world's walker list while walking
    int planIndex_ = -1;  // in the queue of paths to plan
    bool hasDestination_ = false;
    bool pending_ = false;
    bool hasPath_ = false;
    bool arrived_ = false;
    bool partial_ = false;
    bool stopped_ = false;
    bool warnedOffMesh_ = false;
    int listIndex_ = -1;           // in the system's agent list
    int unplacedIndex_ = -1;       // in the list of agents not yet on a mesh
    std::uint64_t meshRef_ = 0;    // polygon under meshPosition_
    std::uint64_t targetRef_ = 0;  // polygon under target_
    glm::vec3 meshPosition_{0.f};  // last position on the mesh
    glm::vec3 target_{0.f};
    glm::vec3 placeTried_{0.f};     // where placing on a mesh last failed
    std::uint32_t placeEpoch_ = 0;  // mesh generation of that attempt
};

}  // namespace eng
