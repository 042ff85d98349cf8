/*
 * Loads assets, instances and scenes by address through the engine's asset loader and hands the
 * results to the callers' actions. The header's templates check the asset type and wrap the typed
 * action, then call the untyped functions here. LoadSceneAsync runs through ReleaseScene first,
 * and both work on CurScene and sceneInstances. Loads can finish after the manager is gone, so
 * code that touches members after a wait first checks a weak pointer to life_.
 */
#include "game/resources/ResMgr.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace game {

namespace {

eng::AssetLoader& Loader() {
    return eng::Engine::Get().assets();
}

// __cxa_demangle allocates the name with malloc, so it is freed once copied. On failure the raw
// type name is used, and freeing null does nothing.
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

// Runs a completion action; what it throws is logged and goes no further.
template <class F>
void RunGuarded(const char* operation, const std::string& address, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(operation) + " " + address + " failed in its completion: " + e.what());
    } catch (...) {
        eng::Log::Error(std::string(operation) + " " + address + " failed in its completion");
    }
}

}  // namespace

void ResMgr::Init() {
    // Fire and forget: later loads wait for the catalogue on their own.
    (void)Loader().Initialize();
    Singleton<ResMgr>::Init();
    // This only forgets the records: scenes loaded before stay loaded, and ReleaseScene no longer
    // finds them.
    sceneInstances.clear();
}

void ResMgr::Dispose() {
    Singleton<ResMgr>::Dispose();
}

void ResMgr::LogGenericType(const std::type_info& type) {
    eng::Log::Error("ResMgr.LoadAssets IsGenericType " + ReadableTypeName(type));
}

void ResMgr::StartLoadAll(const std::string& key, EachAsset each) {
    (void)Loader().LoadAssets(key, std::move(each));
}

// Key and action are taken by value because the task may start after the caller's arguments are
// gone; the coroutine frame keeps them.
eng::Task<void> ResMgr::AwaitLoadAll(std::string key, EachAsset each) {
    co_await Loader().LoadAssets(key, std::move(each));
}

// LoadAssets is not a coroutine itself, so for a refused address it needs a finished task to
// return.
eng::Task<void> ResMgr::Completed() {
    co_return;
}

eng::Task<void> ResMgr::LoadAndInstantiateAsset(
    std::string AssetName, std::function<void(eng::Handle<eng::GameObject>)> OnResLoadedHandler) {
    if (AssetName.empty()) co_return;
    auto op = Loader().Instantiate(AssetName, nullptr);
    co_await op;
    // A failed load was logged by the loader; there is no instance to hand over.
    if (!OnResLoadedHandler || !op.Succeeded()) co_return;
    RunGuarded("ResMgr.LoadAndInstantiateAsset", AssetName, [&] { OnResLoadedHandler(op.Result()); });
}

// With CurScene "A", loading "B" unloads A, loads B and then records B as current. The load goes
// ahead even if the release found nothing or failed.
eng::Task<void> ResMgr::LoadSceneAsync(std::string AssetName, std::function<void()> OnResLoadedHandler,
                                       eng::LoadSceneMode loadMode, bool activateOnLoad, int priority) {
    (void)activateOnLoad;
    (void)priority;
    const std::weak_ptr<int> alive = life_;
    co_await ReleaseScene("");
    if (alive.expired()) co_return;
    auto op = Loader().LoadScene(AssetName, loadMode);
    co_await op;
    if (alive.expired() || !OnResLoadedHandler || !op.Succeeded()) co_return;
    // Two loads of one address at once: the first keeps the record, the second's action is dropped.
    if (sceneInstances.count(AssetName)) {
        eng::Log::Error("ResMgr.LoadSceneAsync " + AssetName +
                        " failed in its completion: the scene is already recorded");
        co_return;
    }
    // The record is complete before the action runs, so the action may read CurScene or release
    // the scene, and an exception in it leaves the record standing.
    CurScene = AssetName;
    sceneInstances.emplace(AssetName, op.Result());
    handleSceneLoader = op;
    RunGuarded("ResMgr.LoadSceneAsync", AssetName, [&] { OnResLoadedHandler(); });
}

void ResMgr::ReleaseInstance(eng::Handle<eng::GameObject> obj) {
    (void)Loader().ReleaseInstance(obj.Get());
}

eng::Task<void> ResMgr::ReleaseScene(std::string SceneName) {
    if (SceneName.empty()) SceneName = CurScene;
    auto it = sceneInstances.find(SceneName);
    if (it == sceneInstances.end()) {
        if (!SceneName.empty()) eng::Log::Warning(" UnloadSceneAsync " + SceneName + " error.");
        co_return;
    }
    // The handle is copied because erase destroys the entry. Erasing before the wait means a
    // second release of the same scene meanwhile finds nothing and does not unload twice; after
    // the wait only the coroutine's own locals are used.
    const eng::Handle<eng::Scene> scene = it->second;
    sceneInstances.erase(it);
    auto op = Loader().UnloadScene(scene);
    co_await op;
    // A recorded scene that is already gone (another single load replaced it) cannot be unloaded.
    if (op.Succeeded())
        eng::Log::Warning(" UnloadSceneAsync " + SceneName + " .IsDone");
    else
        eng::Log::Warning(" UnloadSceneAsync " + SceneName + " error.");
}

void ResMgr::StartLoadIcon(const std::string& iconName, IsSprite isSprite, EachAsset show) {
    if (iconName.empty()) return;
    // Both callbacks share this vector, since they can run after the function has returned. It
    // keeps arrival order, so show gets the sprite that came first.
    auto sprites = std::make_shared<std::vector<std::shared_ptr<eng::Asset>>>();
    Loader()
        .LoadAssets(iconName,
                    [sprites, isSprite](const std::shared_ptr<eng::Asset>& a) {
                        if (a && isSprite(*a)) sprites->push_back(a);
                    })
        .Completed([sprites, iconName, show = std::move(show)](const auto&) {
            if (sprites->empty()) {
                eng::Log::Error("ResMgr.LoadIconAsync " + iconName + " has no sprite");
                return;
            }
            show(sprites->front());
        });
}

void ResMgr::LoadIcon(const std::string& iconName, eng::Handle<eng::Image> image) {
    const auto showMissing = [this, iconName, image] {
        // operator[] adds false for a new name, so the warning comes on the first miss only, while
        // the placeholder is set each time.
        if (!missingIcons_[iconName]) {
            missingIcons_[iconName] = true;
            eng::Log::Warning("[ResMgr] the icon \"" + iconName + "\" is missing; showing a placeholder");
        }
        if (eng::Image* img = image.Get()) img->sprite = kMissingIcon;
    };
    if (iconName.empty()) return showMissing();
    auto found = std::make_shared<std::shared_ptr<eng::Sprite>>();
    const std::weak_ptr<int> alive = life_;
    Loader()
        .LoadAssets(iconName,
                    [found](const std::shared_ptr<eng::Asset>& a) {
                        if (auto sprite = std::dynamic_pointer_cast<eng::Sprite>(a); sprite && !*found)
                            *found = sprite;
                    })
        .Completed([found, iconName, image, showMissing, alive](const auto&) {
            // showMissing uses the manager through this, so the check has to come before it.
            if (alive.expired()) return;
            if (!*found) return showMissing();
            if (eng::Image* img = image.Get()) {
                img->sprite = (*found)->address.empty() ? iconName : (*found)->address;
                img->texture = (*found)->texture;
            }
        });
}

}  // namespace game
