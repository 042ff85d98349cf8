#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/assets/Asset.h"
#include "engine/assets/AsyncOp.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/framework/Singleton.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace game {

namespace detail {
// A type made from a class template (Box<int>): the loader serves no such asset type.
template <class T>
struct IsGenericType : std::false_type {};
template <template <class...> class Tpl, class... A>
struct IsGenericType<Tpl<A...>> : std::true_type {};

// An image whose `sprite` is a shared pointer to an asset type.
template <class Image>
concept SpriteHolder = requires(Image& i) {
    typename std::remove_cvref_t<decltype(i.sprite)>::element_type;
    requires std::is_base_of_v<eng::Asset, typename std::remove_cvref_t<decltype(i.sprite)>::element_type>;
};
}  // namespace detail

// Loading of assets, pages and scenes by address over the engine's asset loader. It caches
// nothing itself. Assets reach callers only through the completion action they pass in.
// The eng::Task<void> operations start when awaited or started as a routine.
class ResMgr : public Singleton<ResMgr> {
public:
    template <class T>
    using OnResLoaded = std::function<void(const std::shared_ptr<T>&)>;

    // Starts the loader's initialisation without waiting for it.
    void Init() override;
    // Drops the instance; loaded scenes and assets stay loaded.
    void Dispose() override;

    // Every asset of type T under the key (an address or a label), the action once per asset as
    // it arrives. Fire and forget.
    template <class T>
    void LoadAssetsAsync(const std::string& AssetName, OnResLoaded<T> OnResLoadedHandler);
    // The same; the task completes when the whole load has.
    template <class T>
    eng::Task<void> LoadAssets(const std::string& AssetName, OnResLoaded<T> OnResLoadedHandler);

    // Instantiates the prefab at the address (no parent); the action gets the instance. The
    // loader tracks it, so ReleaseInstance can take it back.
    eng::Task<void> LoadAndInstantiateAsset(
        std::string AssetName, std::function<void(eng::Handle<eng::GameObject>)> OnResLoadedHandler = {});

    // Releases the current scene first, then loads this one. With an action the scene is recorded
    // (CurScene, sceneInstances) so that ReleaseScene can unload it; without one it is not.
    // The engine's loader activates scenes on load and has no priorities: those two are kept for
    // callers and otherwise unused.
    eng::Task<void> LoadSceneAsync(std::string AssetName, std::function<void()> OnResLoadedHandler,
                                   eng::LoadSceneMode loadMode = eng::LoadSceneMode::Single,
                                   bool activateOnLoad = true, int priority = 100);

    void ReleaseInstance(eng::Handle<eng::GameObject> obj);
    // An empty name means CurScene.
    eng::Task<void> ReleaseScene(std::string SceneName = "");

    // Shows the first sprite under the key on the image. Fire and forget.
    template <detail::SpriteHolder Image>
    void LoadIconAsync(const std::string& iconName, eng::Handle<Image> image);

    // The placeholder an image shows for an icon that is not there.
    static constexpr const char* kMissingIcon = "Icon_Missing";
    // Shows the icon on a UI image once its sprite has loaded. A name without a sprite puts up the
    // placeholder and is reported once (as a warning) however often it is asked for.
    void LoadIcon(const std::string& iconName, eng::Handle<eng::Image> image);

    std::string CurScene;
    // The last recorded scene load, for callers to inspect.
    eng::AsyncOp<eng::Handle<eng::Scene>> handleSceneLoader;
    const std::unordered_map<std::string, eng::Handle<eng::Scene>>& SceneInstances() const {
        return sceneInstances;
    }

private:
    using EachAsset = std::function<void(const std::shared_ptr<eng::Asset>&)>;
    using IsSprite = bool (*)(const eng::Asset&);

    template <class T>
    bool CheckLoadable(const std::string& AssetName);
    void LogGenericType(const std::type_info& type);
    void StartLoadAll(const std::string& key, EachAsset each);
    eng::Task<void> AwaitLoadAll(std::string key, EachAsset each);
    static eng::Task<void> Completed();
    void StartLoadIcon(const std::string& iconName, IsSprite isSprite, EachAsset show);

    std::unordered_map<std::string, eng::Handle<eng::Scene>> sceneInstances;
    std::unordered_map<std::string, bool> missingIcons_;
    // Expires with the manager, so routines that outlive it stop touching it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
bool ResMgr::CheckLoadable(const std::string& AssetName) {
    static_assert(std::is_base_of_v<eng::Asset, T>, "the loader serves eng::Asset types");
    if (AssetName.empty()) return false;
    if constexpr (detail::IsGenericType<T>::value) {
        LogGenericType(typeid(T));
        return false;
    }
    return true;
}

template <class T>
void ResMgr::LoadAssetsAsync(const std::string& AssetName, OnResLoaded<T> OnResLoadedHandler) {
    if (!CheckLoadable<T>(AssetName)) return;
    StartLoadAll(AssetName, [h = std::move(OnResLoadedHandler)](const std::shared_ptr<eng::Asset>& a) {
        if (auto typed = std::dynamic_pointer_cast<T>(a); typed && h) h(typed);
    });
}

template <class T>
eng::Task<void> ResMgr::LoadAssets(const std::string& AssetName, OnResLoaded<T> OnResLoadedHandler) {
    if (!CheckLoadable<T>(AssetName)) return Completed();
    return AwaitLoadAll(AssetName, [h = std::move(OnResLoadedHandler)](const std::shared_ptr<eng::Asset>& a) {
        if (auto typed = std::dynamic_pointer_cast<T>(a); typed && h) h(typed);
    });
}

template <detail::SpriteHolder Image>
void ResMgr::LoadIconAsync(const std::string& iconName, eng::Handle<Image> image) {
    using Sprite = typename std::remove_cvref_t<decltype(std::declval<Image&>().sprite)>::element_type;
    StartLoadIcon(
        iconName, [](const eng::Asset& a) { return dynamic_cast<const Sprite*>(&a) != nullptr; },
        [image](const std::shared_ptr<eng::Asset>& s) {
            if (Image* img = image.Get()) img->sprite = std::static_pointer_cast<Sprite>(s);
        });
}

}  // namespace game
