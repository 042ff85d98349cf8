#pragma once
#include <chrono>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"

namespace eng {

class NavMeshAgent;
namespace detail {
struct NavCore;
}

// Owns the navigation meshes (one per scene) and moves every NavMeshAgent along a Detour path
// corridor, in the navigation phase of the frame. Only walking agents are in a mesh's crowd: an
// agent that stands (stopped, arrived, no destination) costs nothing per frame.
class NavSystem : public EngineSystem {
public:
    explicit NavSystem(Engine& engine);
    ~NavSystem() override;
    void Tick(FramePhase phase) override;
    void OnSceneLoaded(Scene* scene) override;
    void OnSceneUnloading(Scene* scene) override;

    // Builds the scene's mesh from its NavMeshSource objects and moves its agents onto it. On
    // failure (logged) the scene keeps the mesh it had and nullptr is returned.
    NavMesh* BuildForScene(Scene* scene, const NavMeshBuildSettings& settings);
    // What a loaded scene gets: its baked mesh (the asset BakedNavMeshAddress(name)) when that
    // was baked from the same sources and settings, else (with a warning) a fresh build.
    NavMesh* LoadOrBuildForScene(Scene* scene, const NavMeshBuildSettings& settings);
    // Gives a scene a mesh built elsewhere (from triangles); nullptr takes the scene's mesh away.
    NavMesh* SetMesh(Scene* scene, std::unique_ptr<NavMesh> mesh);
    NavMesh* MeshOf(const Scene* scene) const;

    // Settings for the meshes built when scenes load.
    const NavMeshBuildSettings& buildSettings() const;
    void SetBuildSettings(const NavMeshBuildSettings& settings);
    // Crowd slots made when a mesh gets its first walker; a full crowd grows by as many again.
    void SetInitialCrowdCapacity(int agents);
    // At most this many new paths are planned per frame; the others wait for the next frames.
    void SetMaxPathsPerFrame(int paths);

    struct Stats {
        int agents = 0;           // enabled agents
        int walking = 0;          // agents in a crowd
        int crowdCapacity = 0;    // crowd slots over all meshes
        int pathsPlanned = 0;     // in the last frame
        double crowdSeconds = 0;  // the walkers' update (steer, move, write transforms), last frame
        double tickSeconds = 0;   // the whole navigation phase of the last frame
        // Since the system started: meshes read from a bake or built, and the time it took.
        int meshesBaked = 0;
        int meshesBuilt = 0;
        double meshSeconds = 0;
    };
    const Stats& stats() const;

private:
    friend class NavMeshAgent;
    NavMesh* Build(Scene* scene, const NavMeshGeometry& g, const NavMeshBuildSettings& settings,
                   std::chrono::steady_clock::time_point started);
    std::unique_ptr<detail::NavCore> core_;
};

}  // namespace eng
