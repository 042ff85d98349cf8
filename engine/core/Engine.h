#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Time.h"

namespace eng {

class Object;
class Component;
class GameObject;
class Scene;
class SceneManager;
class Scheduler;
class AssetLoader;
class Prefs;

// Engine modules that need a slot in the frame (input, animators, navigation, tweens, UI, render).
enum class FramePhase { Input, Animation, Navigation, Tweens, UIEvents, Render, Count };

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void Tick(FramePhase phase) = 0;
    // A scene was loaded and its objects are awake (navigation builds its mesh here).
    virtual void OnSceneLoaded(Scene* /*scene*/) {}
    // A scene is about to be destroyed: drop whatever refers into it.
    virtual void OnSceneUnloading(Scene* /*scene*/) {}
};

struct EngineConfig {
    std::string dataPath;    // persistent data folder; empty = Application::DefaultDataPath()
    std::string assetsPath;  // folder the asset loader serves
    bool headless = true;
    int assetLatencyFrames = 1;  // asset operations complete this many frames after the request
};

// The frame loop and the owner of every engine service. One exists at a time.
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();
    // Modules that must set up every engine's services (asset readers and the like) register a
    // hook once, from a static initialiser; it runs at the end of each engine's construction.
    using StartHook = void (*)(Engine&);
    static bool AddStartHook(StartHook hook);

    // One frame: time, input, asset completions, Starts, Update, routines, animation, navigation,
    // tweens, LateUpdate, UI events, render, end-of-frame routines, deferred destruction.
    void Tick(double realDeltaSeconds);
    void RunFrames(int frames, double dt = 1.0 / 30.0);
    void RunSeconds(double gameSeconds, double dt = 1.0 / 30.0);

    const EngineConfig& config() const { return config_; }
    TimeState& timeState() { return time_; }
    SceneManager& scenes() { return *scenes_; }
    Scheduler& scheduler() { return *scheduler_; }
    AssetLoader& assets() { return *assets_; }
    Prefs& prefs();

    template <class S>
    S& System() {
        auto it = systems_.find(std::type_index(typeid(S)));
        if (it != systems_.end()) return static_cast<S&>(*it->second);
        auto s = std::make_unique<S>(*this);
        S& ref = *s;
        systems_.emplace(std::type_index(typeid(S)), std::move(s));
        systemOrder_.push_back(&ref);
        return ref;
    }
    template <class S>
    S* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(S)));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
    }
    void AddToPhase(FramePhase phase, EngineSystem* system);
    void NotifySceneLoaded(Scene* scene);
    void NotifySceneUnloading(Scene* scene);

    // Deferred to the end of the frame.
    void Destroy(Object* object);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);

    void NotifyPause(bool paused);
    void NotifyQuit();
    void RequestQuit() { quitRequested_ = true; }
    // Ends the run with a process exit code (the first non-zero code asked for is kept).
    void RequestQuit(int exitCode) {
        if (exitCode_ == 0) exitCode_ = exitCode;
        quitRequested_ = true;
    }
    int exitCode() const { return exitCode_; }
    bool quitRequested() const { return quitRequested_; }
    bool paused() const { return paused_; }

    // Component bookkeeping, called by GameObject/Component.
    void OnComponentEnabled(Component* c);
    void OnComponentDisabled(Component* c);

    std::size_t updatableCount() const { return updates_.size(); }
    // The component's Update entry follows its started and paused state.
    void RefreshUpdate(Component* c);

private:
    void RunStarts();
    void RunUpdates(bool late);
    void FlushDestroy();
    void CompactLists();
    void Phase(FramePhase p);

    EngineConfig config_;
    TimeState time_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<AssetLoader> assets_;
    std::unique_ptr<Prefs> prefs_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;
    std::array<std::vector<EngineSystem*>, static_cast<std::size_t>(FramePhase::Count)> phases_;
    // The frame reads whether to call a component from here, not from the component itself.
    struct UpdateEntry {
        Component* component;
        bool run;  // started and (for Update) not paused
    };
    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> lateUpdates_;
    std::vector<Component*> starts_;
    bool listsDirty_ = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> destroyQueue_;  // (slot, generation)
    bool quitRequested_ = false;
    int exitCode_ = 0;
    bool paused_ = false;
    bool quitNotified_ = false;
};

// Unity-style free functions game code uses.
void Destroy(Object* object);
void DontDestroyOnLoad(GameObject* go);

}  // namespace eng
