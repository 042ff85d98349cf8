/*
 * Owns the scenes, scheduler, assets and systems, and drives them through one fixed sequence per
 * Tick. Enabling a component enters it in index-addressed lists for Start, Update and LateUpdate;
 * disabling empties its slots, and compaction at the end of the frame closes the gaps. Destruction
 * is split in a similar way: Destroy queues slot and generation pairs, and FlushDestroy later runs
 * the hooks and frees the objects. Flags on the component record how far it has come, so that
 * OnDestroy is not repeated.
 */
#include "engine/core/Engine.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/Prefs.h"

namespace eng {
namespace {
Engine* g_engine = nullptr;

// A function-local static is built on first use, so hooks can be added during static
// initialisation whatever the order of the source files.
std::vector<Engine::StartHook>& StartHooks() {
    static std::vector<Engine::StartHook> hooks;
    return hooks;
}

// Logs a std::exception thrown by a hook and carries on, so that one failing component does not
// cost the rest their turn.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + " failed on " + std::string(c->TypeName()) + ": " + e.what());
    }
}

template <class F>
void ForEachComponent(GameObject* go, F& f) {
    for (std::size_t i = 0; i < go->components().size(); ++i) f(go->components()[i].get());
    for (std::size_t i = 0; i < go->children().size(); ++i) ForEachComponent(go->children()[i].get(), f);
}
}  // namespace

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (g_engine) throw std::logic_error("only one Engine may exist at a time");
    // Set before the members are built and cleared as the destructor's last step, so that hooks
    // and systems can use Engine::Get in between.
    g_engine = this;
    if (config_.dataPath.empty()) config_.dataPath = Application::DefaultDataPath();
    std::error_code ec;
    std::filesystem::create_directories(config_.dataPath, ec);
    if (ec) Log::Error("Cannot create the data folder " + config_.dataPath + ": " + ec.message());
    scenes_ = std::make_unique<SceneManager>();
    scheduler_ = std::make_unique<Scheduler>();
    assets_ = std::make_unique<AssetLoader>(config_.assetsPath, config_.assetLatencyFrames);
    for (StartHook hook : StartHooks()) hook(*this);
}

bool Engine::AddStartHook(StartHook hook) {
    if (hook) StartHooks().push_back(hook);
    // The result lets a static variable's initialiser make the call.
    return true;
}

Engine::~Engine() {
    // Objects go first, while the scheduler and systems their hooks may use still exist; the flush
    // then handles what those hooks queued.
    scenes_->DestroyEverything();
    FlushDestroy();
    scheduler_->StopAll();
    // Systems go in reverse order of creation: later ones may use earlier ones.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) {
        for (auto& [k, v] : systems_)
            if (v.get() == *it) {
                v.reset();
                break;
            }
    }
    systems_.clear();
    assets_.reset();
    prefs_.reset();
    scheduler_.reset();
    scenes_.reset();
    g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no Engine exists");
    return *g_engine;
}

bool Engine::Exists() {
    return g_engine != nullptr;
}

Prefs& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Prefs>(config_.dataPath + "/prefs.sqlite");
    return *prefs_;
}

void Engine::AddToPhase(FramePhase phase, EngineSystem* system) {
    phases_[static_cast<std::size_t>(phase)].push_back(system);
}

// Index loops: a system may be created while these run (its constructor joins the lists).
void Engine::NotifySceneLoaded(Scene* scene) {
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnSceneLoaded(scene);
}

void Engine::NotifySceneUnloading(Scene* scene) {
    for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->OnSceneUnloading(scene);
}

void Engine::Phase(FramePhase p) {
    const auto& list = phases_[static_cast<std::size_t>(p)];
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->Tick(p);
}

void Engine::Tick(double realDt) {
    if (realDt < 0) realDt = 0;
    time_.unscaledDeltaTime = static_cast<float>(realDt);
    // At timeScale 0.5 a real step of 0.02 gives a deltaTime of 0.01, while unscaledDeltaTime
    // stays 0.02.
    time_.deltaTime = static_cast<float>(realDt * time_.timeScale);
    time_.time += realDt * time_.timeScale;
    time_.unscaledTime += realDt;
    ++time_.frameCount;

    Phase(FramePhase::Input);
    assets_->ProcessCompletions();
    RunStarts();
    RunUpdates(false);
    scheduler_->ResumeFrame();
    Phase(FramePhase::Animation);
    Phase(FramePhase::Navigation);
    Phase(FramePhase::Tweens);
    // Late updates follow animation, navigation and tweens, so a camera brain sees where this
    // frame's movement ended.
    RunUpdates(true);
    Phase(FramePhase::UIEvents);
    Phase(FramePhase::Render);
    scheduler_->ResumeEndOfFrame();
    // Objects passed to Destroy during the frame stay allocated until here; compaction follows
    // because destruction empties more slots.
    FlushDestroy();
    CompactLists();
}

void Engine::RunFrames(int frames, double dt) {
    for (int i = 0; i < frames && !quitRequested_; ++i) Tick(dt);
}

void Engine::RunSeconds(double gameSeconds, double dt) {
    // The small margin absorbs rounding: sixty steps of 1/60 may add up to just under 1, which
    // would otherwise cost an extra frame.
    const double end = time_.time + gameSeconds - 1e-9;
    while (time_.time < end && !quitRequested_) Tick(dt);
}

void Engine::OnComponentEnabled(Component* c) {
    // A type without its own Start counts as started at once; the others wait in starts_, and
    // their update entries are made now with run off, which keeps the order of enabling.
    if ((c->flags_ & Component::kHasStart) && !(c->flags_ & Component::kStarted)) {
        if (c->startIndex_ < 0) {
            c->startIndex_ = static_cast<std::int32_t>(starts_.size());
            starts_.push_back(c);
        }
    } else {
        c->flags_ |= Component::kStarted;
    }
    const bool started = (c->flags_ & Component::kStarted) != 0;
    if ((c->flags_ & Component::kHasUpdate) && c->updateIndex_ < 0) {
        c->updateIndex_ = static_cast<std::int32_t>(updates_.size());
        updates_.push_back({c, started && !c->updatePaused_});
    }
    if ((c->flags_ & Component::kHasLateUpdate) && c->lateIndex_ < 0) {
        c->lateIndex_ = static_cast<std::int32_t>(lateUpdates_.size());
        lateUpdates_.push_back({c, started});
    }
}

void Engine::RefreshUpdate(Component* c) {
    const bool started = (c->flags_ & Component::kStarted) != 0;
    if (c->updateIndex_ >= 0)
        updates_[static_cast<std::size_t>(c->updateIndex_)].run = started && !c->updatePaused_;
    if (c->lateIndex_ >= 0) lateUpdates_[static_cast<std::size_t>(c->lateIndex_)].run = started;
}

void Engine::OnComponentDisabled(Component* c) {
    if (c->updateIndex_ >= 0) {
        // Emptied rather than erased: RunUpdates may be walking this list, and erasing would shift
        // the indices other components hold.
        updates_[static_cast<std::size_t>(c->updateIndex_)] = {nullptr, false};
        c->updateIndex_ = -1;
        listsDirty_ = true;
    }
    if (c->lateIndex_ >= 0) {
        lateUpdates_[static_cast<std::size_t>(c->lateIndex_)] = {nullptr, false};
        c->lateIndex_ = -1;
        listsDirty_ = true;
    }
    if (c->startIndex_ >= 0) {
        starts_[static_cast<std::size_t>(c->startIndex_)] = nullptr;
        c->startIndex_ = -1;
    }
    scheduler_->StopOwnedBy(c);
}

void Engine::RunStarts() {
    // Starts queued while this runs wait for the next frame, like the Updates of their owners.
    const std::size_t n = starts_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = starts_[i];
        if (!c) continue;
        starts_[i] = nullptr;
        c->startIndex_ = -1;
        c->flags_ |= Component::kStarted;
        // Turns the entries on, so the first Update comes in this same frame.
        RefreshUpdate(c);
        Guarded(c, "Start", [c] { c->Start(); });
    }
    starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(n));
    // The remaining entries moved down by n, so their stored indices are renewed: with n = 3, the
    // one at 4 is now at 1.
    for (std::size_t i = 0; i < starts_.size(); ++i)
        if (starts_[i]) starts_[i]->startIndex_ = static_cast<std::int32_t>(i);
}

void Engine::RunUpdates(bool late) {
    auto& list = late ? lateUpdates_ : updates_;
    // Fixed at the outset, so components that join the list during the pass wait for the next one.
    const std::size_t n = list.size();
    // The components are scattered over the heap: ask for the ones a few calls ahead, so that
    // their virtual call does not wait on memory. Paused entries are skipped without touching
    // their component. The list may grow meanwhile (never shrink), so it is indexed each time.
    constexpr int kAhead = 4;
    std::size_t ahead = 0;
    auto prefetchNext = [&list, &ahead, n] {
        while (ahead < n && !list[ahead].run) ++ahead;
        if (ahead < n) __builtin_prefetch(list[ahead++].component);
    };
    // Fills the window; each call below then requests one more, staying about four runnable
    // entries ahead. The prefetch is a hint and does not affect results.
    for (int k = 0; k < kAhead; ++k) prefetchNext();
    for (std::size_t i = 0; i < n; ++i) {
        // Read at the moment of the call, so a component that an earlier one disabled or paused in
        // this pass is skipped.
        if (!list[i].run) continue;
        prefetchNext();
        Component* c = list[i].component;
        if (late)
            Guarded(c, "LateUpdate", [c] { c->LateUpdate(); });
        else
            Guarded(c, "Update", [c] { c->Update(); });
    }
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    auto compact = [](std::vector<UpdateEntry>& list, bool late) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r].component) continue;
            // w does not pass r, so nothing unread is overwritten: A, empty, B, empty, C becomes
            // A, B, C, with C's index going from 4 to 2.
            list[w] = list[r];
            Component* c = list[w].component;
            (late ? c->lateIndex_ : c->updateIndex_) = static_cast<std::int32_t>(w);
            ++w;
        }
        list.resize(w);
    };
    compact(updates_, false);
    compact(lateUpdates_, true);
    listsDirty_ = false;
}

void Engine::Destroy(Object* object) {
    if (!object) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyPending_) return;
        go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->flags_ & Component::kDestroyPending) return;
        if (dynamic_cast<Transform*>(c) && c->gameObject() && c->gameObject()->transform() == c) {
            Log::Error("Destroying the transform of an object is not possible; destroy the object");
            return;
        }
        c->flags_ |= Component::kDestroyPending;
    } else {
        return;
    }
    // Slot and generation stand in for the pointer because the object may be freed before the
    // flush, for instance along with its parent.
    destroyQueue_.emplace_back(object->SlotIndex(), object->Generation());
}

// The round limit bounds a chain of hooks that keep destroying; what is left after 64 rounds stays
// queued for the next flush.
void Engine::FlushDestroy() {
    // Hooks run here may destroy more; keep going until the queue stays empty.
    for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
        // Moved out first because the hooks below may append to destroyQueue_, which would
        // invalidate the loop.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto [slot, gen] : queue) {
            Object* o = detail::ResolveSlot(slot, gen);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyImmediate(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyImmediate(c);
        }
    }
}

// Works in three steps: deactivation comes first, OnDestroy then reaches the subtree while it is
// still whole, and detaching it at the end frees the memory.
void Engine::DestroyImmediate(GameObject* go) {
    if (!go) return;
    // Hooks can free this object themselves; the handle is then empty, and the checks below stop
    // before touching it.
    const Handle<GameObject> self(go);
    if (go->activeInHierarchy()) go->SetActiveInHierarchyChanged(false);
    if (!self) return;
    auto callDestroy = [this](Component* c) {
        if (c->flags_ & Component::kDestroyed) return;
        c->flags_ |= Component::kDestroyed;
        scheduler_->StopOwnedBy(c);
        if (c->flags_ & Component::kAwoken) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    };
    ForEachComponent(go, callDestroy);
    if (!self) return;
    std::unique_ptr<GameObject> owned;
    if (GameObject* p = go->parent_) {
        auto& sib = p->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it)
            if (it->get() == go) {
                // Taking ownership before the erase delays the destructor until the sibling list
                // is consistent again.
                owned = std::move(*it);
                sib.erase(it);
                break;
            }
    } else if (go->scene_) {
        owned = go->scene_->ReleaseRoot(go);
    }
    // `owned` goes out of scope here: the subtree and its components are freed.
}

void Engine::DestroyImmediate(Component* c) {
    if (!c || !c->gameObject()) return;
    GameObject* go = c->gameObject();
    if (go->transform() == c) return;
    GameObject::DeactivateComponent(c);
    if (!(c->flags_ & Component::kDestroyed)) {
        c->flags_ |= Component::kDestroyed;
        scheduler_->StopOwnedBy(c);
        if (c->flags_ & Component::kAwoken) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            auto owned = std::move(*it);
            comps.erase(it);
            break;
        }
}

void Engine::NotifyPause(bool paused) {
    paused_ = paused;
    auto f = [paused](Component* c) {
        // Disabled components and inactive objects are told too; being awoken and not destroyed is
        // the sole condition.
        if ((c->flags_ & Component::kAwoken) && !(c->flags_ & Component::kDestroyed))
            Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    };
    for (GameObject* r : scenes_->AllRoots()) ForEachComponent(r, f);
}

void Engine::NotifyQuit() {
    // The hooks are sent out at most once, however often this is called.
    if (quitNotified_) return;
    quitNotified_ = true;
    auto f = [](Component* c) {
        if ((c->flags_ & Component::kAwoken) && !(c->flags_ & Component::kDestroyed))
            Guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    };
    for (GameObject* r : scenes_->AllRoots()) ForEachComponent(r, f);
}

void Destroy(Object* object) {
    Engine::Get().Destroy(object);
}
void DontDestroyOnLoad(GameObject* go) {
    Engine::Get().scenes().DontDestroyOnLoad(go);
}

}  // namespace eng
