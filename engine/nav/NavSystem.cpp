#include "engine/nav/NavSystem.h"

#include <recastnavigation/DetourCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <limits>

#include "engine/assets/AssetLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavCore.h"
#include "engine/nav/NavMeshBake.h"

namespace eng {
namespace detail {
namespace {

// Closer than this to the end of its path, an agent is put on the end and has arrived.
constexpr float kArriveTolerance = 0.05f;
// A transform moved further than this (squared) since the agent wrote it was moved by game code.
constexpr float kMovedSq = 1e-4f;

using Clock = std::chrono::steady_clock;

glm::vec3 V(const float* p) {
    return {p[0], p[1], p[2]};
}

float Dist2(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

float YawOf(const Transform* t) {
    const glm::vec3 f = t->forward();
    return std::atan2(f.x, f.z);
}

std::string NameOf(const NavMeshAgent* a) {
    return a->gameObject() ? a->gameObject()->name() : "?";
}

}  // namespace

NavWorld* NavCore::WorldOf(const Scene* scene) const {
    for (const auto& w : worlds)
        if (w->scene == scene) return w.get();
    return nullptr;
}

NavWorld* NavCore::FindWorld(const NavMeshAgent* a, const glm::vec3& p, dtPolyRef& ref,
                             glm::vec3& snapped) const {
    const Scene* own = a->gameObject() ? a->gameObject()->scene() : nullptr;
    if (NavWorld* w = WorldOf(own); w && w->mesh->impl().Snap(p, ref, snapped)) return w;
    for (const auto& w : worlds)
        if (w->scene != own && w->mesh->impl().Snap(p, ref, snapped)) return w.get();
    return nullptr;
}

void NavCore::Register(NavMeshAgent* a) {
    ListAdd<&NavMeshAgent::listIndex_>(agents, a);
    ListAdd<&NavMeshAgent::unplacedIndex_>(unplaced, a);
    a->placeEpoch_ = 0;
}

void NavCore::Unregister(NavMeshAgent* a) {
    RemoveFromCrowd(a, false);
    Unqueue(a);
    ListRemove<&NavMeshAgent::unplacedIndex_>(unplaced, a);
    ListRemove<&NavMeshAgent::listIndex_>(agents, a);
    a->world_ = nullptr;
    a->hasDestination_ = a->pending_ = a->hasPath_ = a->arrived_ = a->partial_ = false;
    a->NotifyWalkChanged();
}

bool NavCore::Place(NavMeshAgent* a) {
    Transform* t = a->transform();
    const glm::vec3 p = t->position();
    a->placeTried_ = p;
    a->placeEpoch_ = meshEpoch;
    dtPolyRef ref = 0;
    glm::vec3 snapped;
    NavWorld* w = FindWorld(a, p, ref, snapped);
    if (!w) {
        if (!worlds.empty() && !a->warnedOffMesh_) {
            a->warnedOffMesh_ = true;
            Log::Warning("[NavMeshAgent] " + NameOf(a) + " is not close enough to a navigation mesh");
        }
        return false;
    }
    a->world_ = w;
    a->meshRef_ = ref;
    a->meshPosition_ = snapped;
    a->warnedOffMesh_ = false;
    t->SetPosition(snapped);
    a->written_ = snapped;
    ListRemove<&NavMeshAgent::unplacedIndex_>(unplaced, a);
    // A walk that was interrupted by a new mesh goes on to the same point, if it is still on it.
    if (a->hasDestination_ && !a->arrived_) {
        dtPolyRef tref = 0;
        glm::vec3 target;
        if (w->mesh->impl().Snap(a->target_, tref, target)) {
            a->target_ = target;
            a->targetRef_ = tref;
            QueuePlan(a);
        } else {
            Log::Warning("[NavMeshAgent] the destination of " + NameOf(a) +
                         " is not on the new navigation mesh");
            a->hasDestination_ = a->pending_ = a->hasPath_ = false;
        }
    }
    a->NotifyWalkChanged();
    return true;
}

void NavCore::PlaceAll(bool force) {
    // Placing takes agents out of the list: walk it from the back.
    for (std::size_t i = unplaced.size(); i-- > 0;) {
        if (i >= unplaced.size()) continue;
        NavMeshAgent* a = unplaced[i];
        if (!force && a->placeEpoch_ == meshEpoch &&
            Dist2(a->transform()->position(), a->placeTried_) < kMovedSq)
            continue;
        Place(a);
    }
}

void NavCore::QueuePlan(NavMeshAgent* a) {
    if (a->planIndex_ >= 0) return;
    ListAdd<&NavMeshAgent::planIndex_>(planQueue, a);
    MarkQueued(a, true);
}

void NavCore::Unqueue(NavMeshAgent* a) {
    const int i = a->planIndex_;
    if (i < 0) return;
    // Keep the queue in order: whoever asked first is planned first.
    planQueue.erase(planQueue.begin() + i);
    for (std::size_t k = static_cast<std::size_t>(i); k < planQueue.size(); ++k)
        planQueue[k]->planIndex_ = static_cast<int>(k);
    a->planIndex_ = -1;
    MarkQueued(a, false);
}

bool NavCore::Grow(NavWorld& w) {
    // Detour keeps a corridor shorter than its capacity, hence the one more.
    if (w.maxPath == 0) w.maxPath = std::max(1, std::min(kCorridorPolys, w.mesh->polygonCount())) + 1;
    const int step = std::max(1, initialCapacity);
    auto block =
        std::unique_ptr<dtPathCorridor[]>(new (std::nothrow) dtPathCorridor[static_cast<std::size_t>(step)]);
    bool ok = block != nullptr;
    for (int i = 0; ok && i < step; ++i) ok = block[static_cast<std::size_t>(i)].init(w.maxPath);
    if (!ok) {
        Log::Error("[NavMesh] the crowd could not grow to " + std::to_string(w.capacity + step) + " agents");
        return false;
    }
    // Handed out from the back: the first corridors of the block go first.
    for (int i = step; i-- > 0;) w.freeCorridors.push_back(&block[static_cast<std::size_t>(i)]);
    w.blocks.push_back(std::move(block));
    const bool first = w.capacity == 0;
    w.capacity += step;
    w.walkers.reserve(static_cast<std::size_t>(w.capacity));
    if (!first) Log::Info("[NavMesh] crowd grown to " + std::to_string(w.capacity) + " agents");
    return true;
}

Walker* NavCore::WalkerOf(NavWorld& w, NavMeshAgent* a) {
    if (a->walkIndex_ >= 0) return &w.walkers[static_cast<std::size_t>(a->walkIndex_)];
    if (w.freeCorridors.empty() && !Grow(w)) {
        Log::Error("[NavMesh] no crowd slot for " + NameOf(a));
        return nullptr;
    }
    Walker wk;
    wk.agent = a;
    wk.transform = a->transform();
    wk.corridor = w.freeCorridors.back();
    w.freeCorridors.pop_back();
    wk.written = a->written_;
    wk.remaining = a->remaining_;
    wk.yaw = YawOf(wk.transform);
    wk.queued = a->planIndex_ >= 0;
    a->walkIndex_ = static_cast<int>(w.walkers.size());
    w.walkers.push_back(wk);
    return &w.walkers.back();
}

void NavCore::RemoveFromCrowd(NavMeshAgent* a, bool keepPosition) {
    const int i = a->walkIndex_;
    if (i < 0 || !a->world_) return;
    NavWorld& w = *a->world_;
    Walker& wk = w.walkers[static_cast<std::size_t>(i)];
    a->written_ = wk.written;
    a->remaining_ = wk.remaining;
    if (keepPosition) {
        a->meshPosition_ = V(wk.corridor->getPos());
        a->meshRef_ = wk.corridor->getFirstPoly();
    }
    w.freeCorridors.push_back(wk.corridor);
    wk = w.walkers.back();
    wk.agent->walkIndex_ = i;
    w.walkers.pop_back();
    a->walkIndex_ = -1;
}

void NavCore::Plan(NavMeshAgent* a) {
    if (!a->world_ || !a->hasDestination_) return;
    NavWorld& w = *a->world_;
    NavMesh::Impl& m = w.mesh->impl();
    glm::vec3 start;
    dtPolyRef startRef = 0;
    if (a->walkIndex_ >= 0) {
        const dtPathCorridor& c = *w.walkers[static_cast<std::size_t>(a->walkIndex_)].corridor;
        start = V(c.getPos());
        startRef = c.getFirstPoly();
    } else {
        // Game code may have put the object somewhere else since it last walked (on a seat):
        // start from there when that is on the mesh, else from where it left the mesh.
        const glm::vec3 p = a->transform()->position();
        glm::vec3 snapped;
        if (Dist2(p, a->written_) >= kMovedSq && m.Snap(p, startRef, snapped)) {
            start = snapped;
        } else {
            start = a->meshPosition_;
            startRef = static_cast<dtPolyRef>(a->meshRef_);
        }
        // Taken into account: the first frame of the walk must not read it as moved again.
        a->written_ = p;
    }
    const dtPolyRef targetRef = static_cast<dtPolyRef>(a->targetRef_);
    int n = 0;
    const dtStatus st = m.query->findPath(startRef, targetRef, &start.x, &a->target_.x, &m.filter,
                                          path.data(), &n, static_cast<int>(path.size()));
    if (dtStatusFailed(st) || n == 0) {
        Log::Warning("[NavMeshAgent] no path for " + NameOf(a));
        RemoveFromCrowd(a, true);
        a->hasDestination_ = a->pending_ = a->hasPath_ = false;
        a->NotifyWalkChanged();
        return;
    }
    const dtPolyRef last = path[static_cast<std::size_t>(n - 1)];
    // A corridor too long for the buffer still heads for the target (the rest is planned on the
    // way); an unreachable target is replaced by the nearest reachable point.
    const bool truncated = dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
    a->partial_ = last != targetRef && !truncated;
    glm::vec3 end = a->target_;
    if (a->partial_) m.query->closestPointOnPoly(last, &a->target_.x, &end.x, nullptr);
    const dtPolyRef endRef = a->partial_ ? last : targetRef;

    if (a->stopped_) {
        // Standing still: only the distance is wanted.
        int np = 0;
        m.query->findStraightPath(&start.x, &end.x, path.data(), n, straight.data(), nullptr, nullptr, &np,
                                  static_cast<int>(straight.size() / 3));
        float len = 0.f;
        for (int i = 1; i < np; ++i)
            len += dtVdist(&straight[static_cast<std::size_t>(i - 1) * 3],
                           &straight[static_cast<std::size_t>(i) * 3]);
        a->remaining_ = len;
        a->hasPath_ = true;
        a->pending_ = false;
        a->meshPosition_ = start;
        a->meshRef_ = startRef;
        a->NotifyWalkChanged();
        return;
    }
    Walker* wk = WalkerOf(w, a);
    if (!wk) return;
    wk->corridor->reset(startRef, &start.x);
    // Cut short, the rest is planned on the way (the last polygon is not the target's).
    wk->corridor->setCorridor(&end.x, path.data(), std::min(n, w.maxPath - 1));
    wk->targetRef = endRef;
    wk->replanTime = 0.f;
    ++stats.pathsPlanned;
}

float NavCore::ExactRemaining(NavWorld& w, const dtPathCorridor& c) {
    NavMesh::Impl& m = w.mesh->impl();
    int np = 0;
    m.query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), straight.data(),
                              nullptr, nullptr, &np, static_cast<int>(straight.size() / 3));
    float len = 0.f;
    for (int i = 1; i < np; ++i)
        len += dtVdist(&straight[static_cast<std::size_t>(i - 1) * 3],
                       &straight[static_cast<std::size_t>(i) * 3]);
    return len;
}

namespace {

// Towards the next corner, bent towards the one after it so that the walk rounds the corner.
void SteerDirection(const float* pos, const float* corners, int ncorners, float* dir) {
    if (ncorners == 0) {
        dtVset(dir, 0.f, 0.f, 0.f);
        return;
    }
    const float* p0 = corners;
    const float* p1 = &corners[std::min(1, ncorners - 1) * 3];
    float d0[3], d1[3];
    dtVsub(d0, p0, pos);
    dtVsub(d1, p1, pos);
    d0[1] = d1[1] = 0.f;
    const float len0 = dtVlen(d0);
    const float len1 = dtVlen(d1);
    if (len1 > 0.001f) dtVscale(d1, d1, 1.f / len1);
    dir[0] = d0[0] - d1[0] * len0 * 0.5f;
    dir[1] = 0.f;
    dir[2] = d0[2] - d1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

}  // namespace

void NavCore::Move(NavWorld& w, float dt) {
    constexpr std::size_t kAhead = 4;
    NavMesh::Impl& m = w.mesh->impl();
    dtNavMeshQuery* query = m.query;
    const dtQueryFilter* filter = &m.filter;
    const float slowDown = kSteerRadius * 2.f;
    const float maxDelta = kAcceleration * dt;
    NavMeshAgent* straighten = nullptr;
    float straightenTime = 0.f;
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    // Walk from the back: an agent that stops is swapped out with the last one, already done.
    for (std::size_t i = w.walkers.size(); i-- > 0;) {
        // The walkers' agents, transforms and corridors are all over the heap: ask for them
        // early. The walker holds their addresses, so only the corridor's polygon list needs a
        // second step, once the corridor itself has come in.
        if (i >= 2 * kAhead) {
            const Walker& far = w.walkers[i - 2 * kAhead];
            __builtin_prefetch(&far.agent->speed);
            __builtin_prefetch(&far.agent->hasPath_);
            __builtin_prefetch(&far.transform->localPosition);
            __builtin_prefetch(reinterpret_cast<const char*>(far.transform) + sizeof(Transform) - 1);
            __builtin_prefetch(far.corridor);
            __builtin_prefetch(reinterpret_cast<const char*>(far.corridor) + sizeof(dtPathCorridor) - 1);
        }
        if (i >= kAhead) __builtin_prefetch(w.walkers[i - kAhead].corridor->getPath());
        Walker& wk = w.walkers[i];
        NavMeshAgent* a = wk.agent;
        dtPathCorridor& c = *wk.corridor;
        Transform* t = wk.transform;
        const glm::vec3 now = t->position();
        if (Dist2(now, wk.written) >= kMovedSq) {
            // Moved by game code during the frame: the walk goes on from there.
            RemoveFromCrowd(a, true);
            dtPolyRef ref = 0;
            glm::vec3 snapped;
            if (m.Snap(now, ref, snapped)) {
                a->meshPosition_ = snapped;
                a->meshRef_ = ref;
            }
            a->written_ = now;
            QueuePlan(a);
            a->NotifyWalkChanged();
            continue;
        }
        wk.replanTime += dt;
        if (!wk.queued && wk.replanTime > kReplanDelay && c.getPathCount() < kReplanLookAhead &&
            c.getLastPoly() != wk.targetRef)
            QueuePlan(a);  // the corridor ends short of the target: the rest of the way
        wk.topologyTime += dt;
        if (wk.topologyTime >= kTopologyDelay && wk.topologyTime > straightenTime) {
            straighten = a;
            straightenTime = wk.topologyTime;
        }

        const int nc = c.findCorners(corners, flags, polys, kMaxCorners, query, filter);
        const float* at = c.getPos();
        float dvel[3];
        SteerDirection(at, corners, nc, dvel);
        // Slows down over the last stretch of the path.
        float toGoal = slowDown;
        if (nc > 0 && (flags[nc - 1] & DT_STRAIGHTPATH_END))
            toGoal = std::min(dtVdist2D(at, &corners[(nc - 1) * 3]), slowDown);
        dtVscale(dvel, dvel, std::max(0.f, a->speed) * (toGoal / slowDown));
        float dv[3];
        dtVsub(dv, dvel, wk.vel);
        const float ds = dtVlen(dv);
        if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
        dtVadd(wk.vel, wk.vel, dv);
        float next[3];
        if (dtVlen(wk.vel) > 0.0001f) {
            dtVmad(next, at, wk.vel, dt);
        } else {
            dtVset(wk.vel, 0.f, 0.f, 0.f);
            dtVcopy(next, at);
        }
        c.movePosition(next, query, filter);

        glm::vec3 pos = V(c.getPos());
        const float* target = c.getTarget();
        bool arrived = false;
        bool changed = false;
        // A walker still waiting for the path of a new destination keeps reporting no distance.
        if (!wk.queued) {
            float rem;
            bool endSeen;
            if (nc == 0) {
                rem = dtVdist(&pos.x, target);
                endSeen = true;
            } else {
                rem = dtVdist(&pos.x, corners);
                for (int k = 1; k < nc; ++k) rem += dtVdist(&corners[(k - 1) * 3], &corners[k * 3]);
                endSeen = (flags[nc - 1] & DT_STRAIGHTPATH_END) != 0;
                if (!endSeen) rem += dtVdist(&corners[(nc - 1) * 3], target);
            }
            // Closer than one frame's walk, the next step would pass the end (and the one after
            // that come back): a fast agent would circle its goal for ever. It is there now.
            const float reach = std::max(kArriveTolerance, std::max(0.f, a->speed) * dt);
            const float stopAt = std::max(a->stoppingDistance, reach);
            // Beyond the corners looked at, the sum is a lower bound: measure it when it is short
            // enough to matter.
            if (!endSeen && rem <= stopAt) {
                rem = ExactRemaining(w, c);
                endSeen = true;
            }
            if (endSeen && rem <= stopAt) {
                arrived = true;
                if (rem <= reach) {
                    pos = V(target);
                    rem = 0.f;
                }
            }
            wk.remaining = rem;
            // The first step on a new path: its length is known from now on.
            if (!a->hasPath_ || a->pending_) {
                a->hasPath_ = true;
                a->pending_ = false;
                changed = true;
            }
        }
        t->SetPosition(pos);
        wk.written = pos;
        const float vx = wk.vel[0], vz = wk.vel[2];
        if (a->updateRotation && vx * vx + vz * vz > 1e-4f) {
            const float want = std::atan2(vx, vz);
            float diff = std::remainder(want - wk.yaw, glm::two_pi<float>());
            const float step = glm::radians(std::max(0.f, a->angularSpeed)) * dt;
            if (std::fabs(diff) > step) diff = diff > 0.f ? step : -step;
            if (diff != 0.f) {
                wk.yaw += diff;
                t->SetRotation(glm::angleAxis(wk.yaw, glm::vec3(0.f, 1.f, 0.f)));
            }
        }
        if (arrived) {
            a->arrived_ = true;
            a->meshPosition_ = pos;
            a->meshRef_ = pos == V(target) ? wk.targetRef : c.getFirstPoly();
            RemoveFromCrowd(a, false);
            changed = true;
        }
        // Last: the listener may look at the agent, which must be whole again.
        if (changed) a->NotifyWalkChanged();
    }
    // The longest-waiting walker gets its corridor straightened (a few steps of search ahead).
    if (straighten && straighten->walkIndex_ >= 0) {
        Walker& wk = w.walkers[static_cast<std::size_t>(straighten->walkIndex_)];
        wk.corridor->optimizePathTopology(query, filter);
        wk.topologyTime = 0.f;
    }
}

void NavCore::Detach(NavWorld& w, bool keepDestinations) {
    for (NavMeshAgent* a : agents) {
        if (a->world_ != &w) continue;
        if (a->walkIndex_ >= 0) {
            // Its last walked position stands: the object is already there.
            RemoveFromCrowd(a, true);
        }
        Unqueue(a);
        a->world_ = nullptr;
        if (!keepDestinations) a->hasDestination_ = a->pending_ = a->hasPath_ = a->partial_ = false;
        ListAdd<&NavMeshAgent::unplacedIndex_>(unplaced, a);
        a->NotifyWalkChanged();
    }
}

}  // namespace detail

// ---- NavSystem ------------------------------------------------------------------------------

NavSystem::NavSystem(Engine& engine) : core_(std::make_unique<detail::NavCore>(engine)) {
    core_->path.resize(kNavMaxPathPolys);
    core_->straight.resize(static_cast<std::size_t>(kNavMaxPathPolys + 2) * 3);
    core_->agents.reserve(256);
    core_->planQueue.reserve(256);
    engine.AddToPhase(FramePhase::Navigation, this);
}

NavSystem::~NavSystem() {
    // Agents outliving the system (none should) must not point into freed worlds.
    for (NavMeshAgent* a : core_->agents) {
        a->world_ = nullptr;
        a->walkIndex_ = a->listIndex_ = a->unplacedIndex_ = a->planIndex_ = -1;
    }
}

void NavSystem::Tick(FramePhase) {
    detail::NavCore& c = *core_;
    const auto t0 = detail::Clock::now();
    c.stats.pathsPlanned = 0;
    c.stats.crowdSeconds = 0;
    if (!c.unplaced.empty() && !c.worlds.empty()) c.PlaceAll(false);

    if (!c.planQueue.empty()) {
        const std::size_t n =
            std::min(c.planQueue.size(), static_cast<std::size_t>(std::max(1, c.maxPathsPerFrame)));
        for (std::size_t i = 0; i < n; ++i) {
            NavMeshAgent* a = c.planQueue[i];
            a->planIndex_ = -1;
            detail::NavCore::MarkQueued(a, false);
            c.Plan(a);
        }
        c.planQueue.erase(c.planQueue.begin(), c.planQueue.begin() + static_cast<std::ptrdiff_t>(n));
        for (std::size_t k = 0; k < c.planQueue.size(); ++k) c.planQueue[k]->planIndex_ = static_cast<int>(k);
    }

    const float dt = c.engine.timeState().deltaTime;
    int walking = 0, capacity = 0;
    if (dt > 0.f) {
        for (auto& w : c.worlds) {
            if (w->walkers.empty()) continue;
            const auto u0 = detail::Clock::now();
            c.Move(*w, dt);
            c.stats.crowdSeconds += std::chrono::duration<double>(detail::Clock::now() - u0).count();
        }
    }
    for (auto& w : c.worlds) {
        walking += static_cast<int>(w->walkers.size());
        capacity += w->capacity;
    }
    c.stats.agents = static_cast<int>(c.agents.size());
    c.stats.walking = walking;
    c.stats.crowdCapacity = capacity;
    c.stats.tickSeconds = std::chrono::duration<double>(detail::Clock::now() - t0).count();
}

void NavSystem::OnSceneLoaded(Scene* scene) {
    if (!scene) return;
    const NavMeshGeometry g = NavMeshGeometry::FromScene(*scene);
    if (g.empty()) return;  // nothing to walk on in this scene
    LoadOrBuildForScene(scene, core_->settings);
}

void NavSystem::OnSceneUnloading(Scene* scene) {
    detail::NavCore& c = *core_;
    for (auto it = c.worlds.begin(); it != c.worlds.end(); ++it) {
        if ((*it)->scene != scene) continue;
        c.Detach(**it, false);
        c.worlds.erase(it);
        ++c.meshEpoch;
        return;
    }
}

NavMesh* NavSystem::BuildForScene(Scene* scene, const NavMeshBuildSettings& settings) {
    if (!scene) return nullptr;
    const auto t0 = detail::Clock::now();
    const NavMeshGeometry g = NavMeshGeometry::FromScene(*scene);
    if (g.empty()) {
        Log::Warning("[NavMesh] " + scene->name() + " has no walkable NavMeshSource");
        return nullptr;
    }
    return Build(scene, g, settings, t0);
}

NavMesh* NavSystem::Build(Scene* scene, const NavMeshGeometry& g, const NavMeshBuildSettings& settings,
                          std::chrono::steady_clock::time_point started) {
    std::string error;
    auto mesh = NavMesh::Build(g, settings, &error);
    core_->stats.meshSeconds += std::chrono::duration<double>(detail::Clock::now() - started).count();
    if (!mesh) {
        Log::Error("[NavMesh] " + scene->name() + ": " + error);
        return nullptr;
    }
    ++core_->stats.meshesBuilt;
    Log::Info("[NavMesh] " + scene->name() + ": " + std::to_string(mesh->polygonCount()) + " polygons");
    return SetMesh(scene, std::move(mesh));
}

NavMesh* NavSystem::LoadOrBuildForScene(Scene* scene, const NavMeshBuildSettings& settings) {
    if (!scene) return nullptr;
    const auto t0 = detail::Clock::now();
    const NavMeshGeometry g = NavMeshGeometry::FromScene(*scene);
    if (g.empty()) {
        Log::Warning("[NavMesh] " + scene->name() + " has no walkable NavMeshSource");
        return nullptr;
    }
    const std::string address = BakedNavMeshAddress(scene->name());
    AssetLoader& assets = core_->engine.assets();
    if (!assets.Find(address)) {
        Log::Warning("[NavMesh] " + scene->name() + " has no baked navigation mesh (" + address +
                     "); building it");
        return Build(scene, g, settings, t0);
    }
    std::string error;
    BakedNavMesh baked;
    auto bytes = std::dynamic_pointer_cast<TextAsset>(assets.LoadNow(address, error));
    // The bytes are needed once: the cached copy would only hold memory.
    assets.Release(address);
    std::unique_ptr<NavMesh> mesh;
    if (!bytes) {
        if (error.empty()) error = "not a file";
    } else if (DecodeBakedNavMesh(bytes->text, baked, error)) {
        if (baked.sourceHash != NavMeshSourceHash(g, settings))
            error = "it was baked from other sources or settings";
        else
            mesh = NavMesh::FromTile(baked.tile, settings, &error);
    }
    if (!mesh) {
        Log::Warning("[NavMesh] " + scene->name() + ": the baked navigation mesh cannot be used (" + error +
                     "); building it");
        return Build(scene, g, settings, t0);
    }
    core_->stats.meshSeconds += std::chrono::duration<double>(detail::Clock::now() - t0).count();
    ++core_->stats.meshesBaked;
    Log::Info("[NavMesh] " + scene->name() + ": " + std::to_string(mesh->polygonCount()) +
              " polygons (baked)");
    return SetMesh(scene, std::move(mesh));
}

NavMesh* NavSystem::SetMesh(Scene* scene, std::unique_ptr<NavMesh> mesh) {
    if (!scene) {
        Log::Warning("[NavMesh] a navigation mesh needs a scene");
        return nullptr;
    }
    detail::NavCore& c = *core_;
    detail::NavWorld* w = c.WorldOf(scene);
    if (w) {
        c.Detach(*w, true);
        w->ClearWalkers();
        w->maxPath = 0;
    }
    ++c.meshEpoch;
    if (!mesh) {
        if (w)
            c.worlds.erase(
                std::find_if(c.worlds.begin(), c.worlds.end(),
                             [w](const std::unique_ptr<detail::NavWorld>& p) { return p.get() == w; }));
        c.PlaceAll(true);
        return nullptr;
    }
    if (!w) {
        c.worlds.push_back(std::make_unique<detail::NavWorld>());
        w = c.worlds.back().get();
        w->scene = scene;
    }
    w->mesh = std::move(mesh);
    c.PlaceAll(true);
    return w->mesh.get();
}

NavMesh* NavSystem::MeshOf(const Scene* scene) const {
    detail::NavWorld* w = core_->WorldOf(scene);
    return w ? w->mesh.get() : nullptr;
}

const NavMeshBuildSettings& NavSystem::buildSettings() const {
    return core_->settings;
}
void NavSystem::SetBuildSettings(const NavMeshBuildSettings& settings) {
    core_->settings = settings;
}
void NavSystem::SetInitialCrowdCapacity(int agents) {
    core_->initialCapacity = std::max(1, agents);
}
void NavSystem::SetMaxPathsPerFrame(int paths) {
    core_->maxPathsPerFrame = std::max(1, paths);
}
const NavSystem::Stats& NavSystem::stats() const {
    return core_->stats;
}

}  // namespace eng
