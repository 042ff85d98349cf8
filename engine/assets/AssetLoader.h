#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/AsyncOp.h"
#include "engine/core/NameRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace eng {

class GameObject;
class Transform;
class PrefabContext;

// Serves assets by address (file stem) and by label (the top folder under assets/, e.g. "config").
// Every operation completes on a later frame (the latency is settable for tests).
class AssetLoader {
public:
    using Factory = std::function<std::shared_ptr<Asset>(const CatalogueEntry&, std::string& error)>;

    AssetLoader(std::string root, int latencyFrames);
    ~AssetLoader();

    const std::string& root() const { return root_; }
    void SetLatencyFrames(int frames) { latency_ = frames < 1 ? 1 : frames; }
    int latencyFrames() const { return latency_; }
    // Most objects one prefab instance or one scene may build, nested prefabs included: a few
    // children nested a few levels deep multiply into millions.
    static constexpr std::size_t kDefaultMaxPrefabObjects = 100000;
    void SetMaxPrefabObjects(std::size_t n) { maxObjects_ = n < 1 ? 1 : n; }
    std::size_t maxPrefabObjects() const { return maxObjects_; }

    // A folder laid out like the assets folder whose files come first: one at the same path
    // replaces the packaged file, one at a new path inside a folder adds an asset. It holds the
    // downloaded patch files. Set before the catalogue is built (or call Refresh).
    void SetOverlayRoot(std::string root) { overlay_ = std::move(root); }
    const std::string& overlayRoot() const { return overlay_; }

    // Builds the catalogue. Fails (logged) when the folder is missing or holds a duplicate address.
    AsyncOp<bool> Initialize();
    // Synchronous form for start-up checks; other operations initialise on demand.
    bool InitializeNow();
    // Builds the catalogue again, for files that changed on disk (a patch step), and forgets the
    // loaded assets; objects made from them keep what they have.
    bool Refresh();
    bool initialized() const { return initialized_; }
    bool initializationFailed() const { return initFailed_; }

    const CatalogueEntry* Find(const std::string& address) const;
    // Addresses under a label or equal to an address, in catalogue order.
    std::vector<std::string> Locate(const std::string& key) const;
    AsyncOp<std::vector<std::string>> LoadResourceLocations(const std::string& key);

    AsyncOp<std::shared_ptr<Asset>> LoadAsset(const std::string& address);
    template <class T>
    AsyncOp<std::shared_ptr<T>> LoadAsset(const std::string& address);
    // Every asset under the key; `each` runs once per asset as it arrives, then the op completes.
    AsyncOp<std::vector<std::shared_ptr<Asset>>> LoadAssets(
        const std::string& key, std::function<void(const std::shared_ptr<Asset>&)> each);

    // Instantiates a prefab; the instance is tracked so that ReleaseInstance can destroy it.
    AsyncOp<Handle<GameObject>> Instantiate(const std::string& address, Transform* parent = nullptr);
    bool ReleaseInstance(GameObject* go);
    bool IsTrackedInstance(const GameObject* go) const;
    void Release(const std::string& address);

    AsyncOp<Handle<Scene>> LoadScene(const std::string& address, LoadSceneMode mode);
    AsyncOp<bool> UnloadScene(Handle<Scene> scene);

    // Immediate forms used inside completions and by tools.
    std::shared_ptr<Asset> LoadNow(const std::string& address, std::string& error);
    GameObject* InstantiateNow(const PrefabAsset& prefab, Transform* parent, Scene* scene);
    Scene* LoadSceneNow(const std::string& address, LoadSceneMode mode, std::string& error);

    void RegisterKind(const std::string& kind, Factory factory);
    // Engine modules that bring their own asset type (animator controllers, behaviour trees) add
    // it once from a static initialiser; every loader made afterwards knows it.
    // False (the first kept, start-up failing) when another module has the kind already.
    static bool AddModuleKind(const std::string& kind, Factory factory, std::string_view origin = "?");
    // Reads a whole file for a factory; false with a reason when it cannot.
    static bool ReadText(const std::string& path, std::string& out, std::string& error);
    // Lets the UI module read "rect" blocks into its rectangle transform.
    using TransformReader = std::function<void(GameObject&, const JsonRef& node, PrefabContext& ctx)>;
    void SetTransformReader(TransformReader reader) { transformReader_ = std::move(reader); }

    // Frame phase: runs the operations whose time has come.
    void ProcessCompletions();
    std::size_t pendingCount() const { return pending_.size(); }

private:
    struct Job {
        std::uint64_t frame;
        std::function<void()> run;
    };
    void Enqueue(std::function<void()> run);
    GameObject* BuildNode(const JsonRef& node, Transform* parent, Scene* scene, PrefabContext& ctx,
                          int depth);

    // Counts the objects of the build in progress; false once over the limit (logged once).
    bool CountObject(PrefabContext& ctx);

    std::string root_;
    std::string overlay_;
    int latency_;
    std::size_t maxObjects_ = kDefaultMaxPrefabObjects;
    std::size_t built_ = 0;
    bool overLimit_ = false;
    bool initialized_ = false;
    bool initFailed_ = false;
    std::vector<CatalogueEntry> entries_;
    std::unordered_map<std::string, std::size_t> byAddress_;
    std::map<std::string, Factory> factories_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
    std::vector<Job> pending_;
    std::vector<Handle<GameObject>> instances_;
    TransformReader transformReader_;
};

template <class T>
AsyncOp<std::shared_ptr<T>> AssetLoader::LoadAsset(const std::string& address) {
    AsyncOp<std::shared_ptr<T>> op;
    LoadAsset(address).Completed([op, address](const AsyncOp<std::shared_ptr<Asset>>& base) {
        if (!base.Succeeded()) return op.Fail(base.Error());
        auto typed = std::dynamic_pointer_cast<T>(base.Result());
        if (!typed) return op.Fail("asset " + address + " is not of the requested type");
        op.Complete(std::move(typed));
    });
    return op;
}

}  // namespace eng
