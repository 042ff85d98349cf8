// Navigation frame cost: agents walking to random destinations on a 200 x 200 mesh with
// obstacles. Three ways, side by side for each agent count:
//   RawCrowd     - a Detour crowd set up the way the engine used it before its agents got their
//                  own corridor mover (points that neither avoid nor separate), nothing else
//                  (only the crowd update is timed; paths are planned and handed over between
//                  updates);
//   DefaultCrowd - the same with Detour's usual agent settings (avoidance off), for reference;
//   EngineFrame  - a whole engine frame with the agents as NavMeshAgent components and one
//                  component that gives each arrived agent a new destination; crowd_ms is the
//                  navigation system's whole walk update (steering, moving, writing transforms).
// The second argument is the share of agents (percent) that stand: in the raw crowds they stay in
// the crowd without a target, in the engine they have no destination.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavCore.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kDt = 1.f / 30.f;
constexpr int kWarmupFrames = 90;

const eng::NavMeshGeometry& World() {
    static const eng::NavMeshGeometry g = [] {
        eng::NavMeshGeometry geo;
        geo.AddPlane(glm::translate(glm::mat4(1.f), glm::vec3(100.f, 0.f, 100.f)), {200.f, 200.f});
        eng::Random::Seed(7);
        for (int gx = 0; gx < 8; ++gx)
            for (int gz = 0; gz < 8; ++gz) {
                const glm::vec3 c(12.5f + 25.f * gx + eng::Random::Range(-5.f, 5.f), 1.f,
                                  12.5f + 25.f * gz + eng::Random::Range(-5.f, 5.f));
                glm::mat4 m = glm::translate(glm::mat4(1.f), c);
                m = glm::rotate(m, glm::radians(eng::Random::Range(0.f, 90.f)), glm::vec3(0.f, 1.f, 0.f));
                geo.AddObstacleBox(m, {eng::Random::Range(3.f, 10.f), 2.f, eng::Random::Range(3.f, 10.f)});
            }
        return geo;
    }();
    return g;
}

std::unique_ptr<eng::NavMesh> BuildMesh() {
    std::string error;
    auto mesh = eng::NavMesh::Build(World(), {}, &error);
    if (!mesh) throw std::runtime_error("navmesh build failed: " + error);
    return mesh;
}

// Points on the mesh, drawn once per run so that every variant walks the same way.
std::vector<glm::vec3> RandomPoints(const eng::NavMesh& mesh, int count) {
    eng::Random::Seed(11);
    std::vector<glm::vec3> pts;
    while (static_cast<int>(pts.size()) < count) {
        const glm::vec3 p(eng::Random::Range(1.f, 199.f), 0.f, eng::Random::Range(1.f, 199.f));
        if (auto s = mesh.SamplePosition(p)) pts.push_back(*s);
    }
    return pts;
}

// The crowd agent the engine used: steering only, with a query range too small to find anything.
dtCrowdAgentParams EngineCrowdParams(const eng::NavMeshBuildSettings& s, float speed) {
    dtCrowdAgentParams p{};
    p.radius = eng::detail::kSteerRadius;
    p.height = s.agentHeight;
    p.maxAcceleration = eng::detail::kAcceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = 0.01f;
    p.pathOptimizationRange = std::max(1.f, s.agentRadius * 30.f);
    p.separationWeight = 0.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

void Report(benchmark::State& state, double seconds, double crowdSeconds, int frames) {
    state.counters["frame_ms"] = benchmark::Counter(seconds * 1e3 / frames);
    if (crowdSeconds > 0) {
        state.counters["crowd_ms"] = benchmark::Counter(crowdSeconds * 1e3 / frames);
        state.counters["frame/crowd"] = benchmark::Counter(seconds / crowdSeconds);
    }
}

void RunCrowd(benchmark::State& state, bool engineSettings) {
    const int n = static_cast<int>(state.range(0));
    const int standing = n * static_cast<int>(state.range(1)) / 100;
    auto mesh = BuildMesh();
    const auto points = RandomPoints(*mesh, 4096);
    const eng::NavMesh::Impl& m = mesh->impl();

    dtCrowd* crowd = dtAllocCrowd();
    dtCrowdAgentParams params = EngineCrowdParams(mesh->settings(), 3.5f);
    float maxRadius = std::max(mesh->settings().agentRadius, eng::detail::kSteerRadius);
    if (!engineSettings) {
        // Detour's sample settings, with avoidance and separation off.
        params.radius = 0.6f;
        params.height = 2.f;
        params.maxAcceleration = 8.f;
        params.collisionQueryRange = params.radius * 12.f;
        params.pathOptimizationRange = params.radius * 30.f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        maxRadius = 0.6f;
    }
    crowd->init(n, maxRadius, m.mesh);
    const float ext[3] = {2.f, 4.f, 2.f};
    std::size_t next = 0;
    std::vector<dtPolyRef> path(eng::kNavMaxPathPolys);
    // Paths are planned whole and handed to the crowd, as the engine does, so that both walk the
    // same corridors (the crowd's own planner hands out partial ones while its queue is busy).
    auto retarget = [&](int idx) {
        const glm::vec3& p = points[next++ % points.size()];
        dtPolyRef ref = 0;
        float end[3];
        m.query->findNearestPoly(&p.x, ext, &m.filter, &ref, end);
        dtCrowdAgent* a = crowd->getEditableAgent(idx);
        int np = 0;
        m.query->findPath(a->corridor.getFirstPoly(), ref, a->npos, end, &m.filter, path.data(), &np,
                          static_cast<int>(path.size()));
        if (np == 0) return;
        if (path[static_cast<std::size_t>(np - 1)] != ref)
            m.query->closestPointOnPoly(path[static_cast<std::size_t>(np - 1)], end, end, nullptr);
        a->corridor.reset(path[0], a->npos);
        a->corridor.setCorridor(end, path.data(), np);
        a->targetState = DT_CROWDAGENT_TARGET_VALID;
        a->targetRef = path[static_cast<std::size_t>(np - 1)];
        dtVcopy(a->targetPos, end);
        a->targetReplan = false;
        a->targetReplanTime = 0.f;
    };
    for (int i = 0; i < n; ++i) {
        const int idx = crowd->addAgent(&points[next++ % points.size()].x, &params);
        if (i >= standing) retarget(idx);
    }
    auto frame = [&]() {
        const auto t0 = Clock::now();
        crowd->update(kDt, nullptr);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        for (int i = standing; i < n; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            if (a->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2DSqr(a->npos, a->targetPos) < 0.25f)
                retarget(i);
        }
        return s;
    };
    for (int i = 0; i < kWarmupFrames; ++i) frame();
    double total = 0;
    int frames = 0;
    for (auto _ : state) {
        const double s = frame();
        state.SetIterationTime(s);
        total += s;
        ++frames;
    }
    Report(state, total, 0, frames);
    dtFreeCrowd(crowd);
}

void BM_RawCrowd(benchmark::State& state) {
    RunCrowd(state, true);
}
void BM_DefaultCrowd(benchmark::State& state) {
    RunCrowd(state, false);
}

// Gives every walker that has arrived a new destination, the way game code would.
class Wanderers : public eng::Component {
    ENG_COMPONENT(Wanderers)
public:
    std::vector<eng::NavMeshAgent*> walkers;
    const std::vector<glm::vec3>* points = nullptr;
    std::size_t next = 0;
    void Update() override {
        for (eng::NavMeshAgent* a : walkers)
            if (a->remainingDistance() <= a->stoppingDistance)
                a->SetDestination((*points)[next++ % points->size()]);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int standing = n * static_cast<int>(state.range(1)) / 100;
    const auto dataDir = std::filesystem::temp_directory_path() / "idle-resort-bench-nav";
    eng::Log::SetMinimumLevel(eng::LogLevel::Warning);
    eng::EngineConfig cfg;
    cfg.dataPath = dataDir.string();
    cfg.assetsPath = IR_SOURCE_ASSETS;
    {
        eng::Engine engine(cfg);
        auto& nav = engine.System<eng::NavSystem>();
        nav.SetInitialCrowdCapacity(std::max(1, n - standing));
        eng::Scene* scene = engine.scenes().activeScene();
        eng::NavMesh* mesh = nav.SetMesh(scene, BuildMesh());
        const auto points = RandomPoints(*mesh, 4096);

        auto* driver = eng::GameObject::Create("Driver")->AddComponent<Wanderers>();
        driver->points = &points;
        for (int i = 0; i < n; ++i) {
            auto* go = eng::GameObject::Create("Agent");
            go->transform()->SetPosition(points[driver->next++ % points.size()]);
            auto* agent = go->AddComponent<eng::NavMeshAgent>();
            if (i < standing) continue;
            driver->walkers.push_back(agent);
            agent->SetDestination(points[driver->next++ % points.size()]);
        }
        for (int i = 0; i < kWarmupFrames; ++i) engine.Tick(kDt);
        double total = 0, crowd = 0;
        int frames = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            engine.Tick(kDt);
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            state.SetIterationTime(s);
            total += s;
            crowd += nav.stats().crowdSeconds;
            ++frames;
        }
        Report(state, total, crowd, frames);
        state.counters["walking"] = nav.stats().walking;
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

}  // namespace

int main(int argc, char** argv) {
    // Registered per agent count so that the three ways come out side by side.
    for (int standing : {0, 90})
        for (int n : {100, 1000, 5000})
            for (auto [name, fn] :
                 {std::pair{"RawCrowd", &BM_RawCrowd}, std::pair{"EngineFrame", &BM_EngineFrame},
                  std::pair{"DefaultCrowd", &BM_DefaultCrowd}})
                benchmark::RegisterBenchmark(name, fn)
                    ->Args({n, standing})
                    ->ArgNames({"agents", "standing%"})
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(300);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
