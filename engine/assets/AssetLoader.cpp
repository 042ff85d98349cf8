/*
 * Builds a catalogue of the files under an assets folder, loads them by address through a factory
 * per kind, and turns prefab and scene documents into object trees. The asynchronous calls queue a
 * job with Enqueue(), and ProcessCompletions() runs it some frames later; the job then uses the
 * same immediate functions, such as LoadNow() and InstantiateNow(). The catalogue is built on
 * first need and loaded assets stay in cache_ until Release() or Refresh(). Prefabs and scenes
 * share BuildNode(), whose object count and limit flag are members and are reset at the start of a
 * build.
 */
#include "engine/assets/AssetLoader.h"

#include "engine/core/NameRegistry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

// ordered_json keeps an object's members in the order of the text, where the plain json type would
// sort them by name.
struct JsonAsset::Doc {
    nlohmann::ordered_json j;
};
JsonAsset::JsonAsset() : doc_(std::make_unique<Doc>()) {}
// Defined here because unique_ptr needs the complete Doc to delete it, and the header only
// declares that type.
JsonAsset::~JsonAsset() = default;
// The reference is made from the address of the document held here, so keep the asset alive while
// reading through it.
JsonRef JsonAsset::root() const {
    return JsonRef(&doc_->j);
}
bool JsonAsset::Parse(const std::string& text, std::string& error) {
    try {
        // parse() throws before the assignment when the text is not JSON, so a failed call leaves
        // the earlier document in place.
        doc_->j = nlohmann::ordered_json::parse(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

namespace {

// Binary mode keeps the bytes as they are, without line end translation, which matters for files
// that are not text. An empty file succeeds with an empty string.
bool ReadFile(const std::string& path, std::string& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

template <class T>
std::shared_ptr<Asset> JsonFactory(const CatalogueEntry& e, std::string& error) {
    std::string text;
    if (!ReadFile(e.path, text, error)) return nullptr;
    auto a = std::make_shared<T>();
    if (!a->Parse(text, error)) {
        // The parser's message does not know the file, so the path is put in front.
        error = e.path + ": " + error;
        return nullptr;
    }
    return a;
}

// The top folder decides before the extension does: a .json file under config is read as text,
// while one in a folder not named here becomes "json". The .navmesh test has to come first, or
// such a file in scenes would be taken for a scene.
std::string KindFor(const std::string& folder, const std::string& ext) {
    // Baked navigation meshes sit next to their scenes but are bytes, not scenes.
    if (ext == ".navmesh") return "text";
    if (folder == "config") return "text";
    if (folder == "scenes") return "scene";
    if (folder == "prefabs" || folder == "ui") return "prefab";
    if (folder == "anim") return "anim";
    if (folder == "bt") return "bt";
    if (folder == "audio" || folder == "sound") return "audio";
    if (folder == "sprites") return "sprite";
    if (ext == ".json") return "json";
    return "text";
}

// A module's kind may take over a built-in reader (the animator's "anim"), but two modules may
// not claim one kind.
NameRegistry<AssetLoader::Factory>& ModuleKinds() {
    // A local static is made on first use, so modules can add their kinds during static
    // initialisation, whatever order that runs in.
    static NameRegistry<AssetLoader::Factory> kinds("asset kind");
    return kinds;
}

}  // namespace

bool AssetLoader::AddModuleKind(const std::string& kind, Factory factory, std::string_view origin) {
    // Asked before Add(), since afterwards the kind would be found in any case.
    const bool fresh = !ModuleKinds().Contains(kind);
    ModuleKinds().Add(kind, std::move(factory), origin);
    return fresh;
}

AssetLoader::AssetLoader(std::string root, int latencyFrames)
    : root_(std::move(root)), latency_(latencyFrames) {
    // At least one frame of delay, so that a job queued by a running job is not due in the same
    // frame.
    if (latency_ < 1) latency_ = 1;
    RegisterKind("text", [](const CatalogueEntry& e, std::string& error) -> std::shared_ptr<Asset> {
        auto a = std::make_shared<TextAsset>();
        if (!ReadFile(e.path, a->text, error)) return nullptr;
        return a;
    });
    RegisterKind("prefab", JsonFactory<PrefabAsset>);
    RegisterKind("scene", JsonFactory<SceneAsset>);
    RegisterKind("json", JsonFactory<JsonAsset>);
    RegisterKind("anim", JsonFactory<JsonAsset>);
    RegisterKind("bt", JsonFactory<JsonAsset>);
    // Comes after the built-in kinds because RegisterKind() overwrites, which lets a module take
    // over "anim". The factories are copied at construction, so a kind added later does not reach
    // this loader.
    for (const std::string& kind : ModuleKinds().Names()) RegisterKind(kind, *ModuleKinds().Find(kind));
}

AssetLoader::~AssetLoader() = default;

bool AssetLoader::ReadText(const std::string& path, std::string& out, std::string& error) {
    return ReadFile(path, out, error);
}

void AssetLoader::RegisterKind(const std::string& kind, Factory factory) {
    factories_[kind] = std::move(factory);
}

namespace {

// Files of a folder by their path below it ("prefabs/Bar.json"), leaving out hidden files,
// notes and the leftovers of unfinished writes.
// Keyed by fs::path so that the catalogue keeps the folder walk's order.
using FileList = std::map<fs::path, fs::path>;

// Uses the error_code forms, so a folder that cannot be read ends the walk and is reported through
// error instead of an exception.
bool ListFiles(const std::string& root, FileList& out, std::string& error) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name.empty() || name[0] == '.' || p.extension() == ".md" || p.extension() == ".part" ||
            p.extension() == ".unreadable" || name.find(".tmp-") != std::string::npos)
            continue;
        // The key is relative to root, so a file in the patch folder meets its packaged
        // counterpart under the same key.
        out[fs::relative(p, root, ec)] = p;
    }
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

}  // namespace

// Both outcomes are remembered: a built catalogue is not built again, and a failed attempt is not
// repeated until Refresh() clears the flag.
bool AssetLoader::InitializeNow() {
    if (initialized_) return true;
    if (initFailed_) return false;
    std::error_code ec;
    if (root_.empty() || !fs::is_directory(root_, ec)) {
        Log::Error("Assets folder not found: " + (root_.empty() ? std::string("(none given)") : root_));
        initFailed_ = true;
        return false;
    }
    FileList files;  // by the path below the folder
    std::string error;
    if (!ListFiles(root_, files, error)) {
        Log::Error("Cannot read the assets folder " + root_ + ": " + error);
        initFailed_ = true;
        return false;
    }
    // The patch folder is optional, and failing to read it is not fatal: the packaged list is left
    // as it was.
    if (!overlay_.empty() && fs::is_directory(overlay_, ec)) {
        FileList patched;
        if (!ListFiles(overlay_, patched, error)) {
            Log::Error("Cannot read the patch folder " + overlay_ + ": " + error +
                       "; the packaged assets are used");
        } else {
            for (auto& [rel, path] : patched) {
                // Loose files at the top (the manifest and the like) are not assets.
                if (!files.count(rel) && !rel.has_parent_path()) continue;
                // Replaces the packaged file of the same relative path or adds a new one. The map
                // stays sorted, so patched files take the place in the catalogue that their path
                // gives them.
                files[rel] = std::move(path);
            }
        }
    }
    bool ok = true;
    for (const auto& [rel, p] : files) {
        CatalogueEntry e;
        // The address is the bare file name, so names have to be unique across folders:
        // "prefabs/Bar.json" gets address "Bar", label "prefabs" and kind "prefab".
        e.address = p.stem().string();
        e.path = p.string();
        // Only the first folder counts, so "prefabs/enemies/Bar.json" is labelled "prefabs" as
        // well.
        const std::string folder = rel.has_parent_path() ? rel.begin()->string() : std::string();
        e.kind = KindFor(folder, p.extension().string());
        if (!folder.empty()) e.labels.push_back(folder);
        // Files come in path order, so "anim/Bar.json" wins over "prefabs/Bar.json". The loser is
        // logged and left out, and the call still succeeds.
        if (byAddress_.count(e.address)) {
            Log::Error("Duplicate asset address \"" + e.address +
                       "\": " + entries_[byAddress_[e.address]].path + " and " + e.path);
            ok = false;
            continue;
        }
        // An index and not a pointer, because entries_ moves as it grows. It is taken before the
        // push, when size() is the place of the new entry.
        byAddress_[e.address] = entries_.size();
        entries_.push_back(std::move(e));
    }
    initialized_ = true;
    if (!ok) Log::Error("The asset catalogue has duplicate addresses; the first of each is served");
    return true;
}

// Pointers obtained from Find() are invalid after this. Assets that callers still hold live on,
// but the next load of their address reads the file again and gives a new object.
bool AssetLoader::Refresh() {
    entries_.clear();
    byAddress_.clear();
    // A file may have changed in place (a patch of a patch): nothing cached is trusted.
    cache_.clear();
    initialized_ = false;
    initFailed_ = false;
    return InitializeNow();
}

AsyncOp<bool> AssetLoader::Initialize() {
    AsyncOp<bool> op;
    Enqueue([this, op] {
        if (InitializeNow())
            op.Complete(true);
        else
            op.Fail("asset catalogue could not be built");
    });
    return op;
}

// A job queued in frame 100 with a latency of 2 is due from frame 102 on. Without an engine the
// count starts from 0.
void AssetLoader::Enqueue(std::function<void()> run) {
    const std::uint64_t now = Engine::Exists() ? Engine::Get().timeState().frameCount : 0;
    pending_.push_back({now + static_cast<std::uint64_t>(latency_), std::move(run)});
}

void AssetLoader::ProcessCompletions() {
    if (pending_.empty()) return;
    const std::uint64_t now = Engine::Get().timeState().frameCount;
    std::vector<Job> ready;
    std::vector<Job> later;
    for (auto& j : pending_) (j.frame <= now ? ready : later).push_back(std::move(j));
    // pending_ is settled before the first job runs, because jobs may call Enqueue() themselves;
    // their entries then go to the list for later and do not disturb the loop. Jobs that are due
    // run in the order they were queued.
    pending_ = std::move(later);
    for (auto& j : ready) {
        // Caught per job, so one that throws does not keep the others from running.
        try {
            j.run();
        } catch (const std::exception& e) {
            Log::Error(std::string("Asset operation failed: ") + e.what());
        }
    }
}

// The pointer leads into entries_ and holds until the catalogue is rebuilt.
const CatalogueEntry* AssetLoader::Find(const std::string& address) const {
    auto it = byAddress_.find(address);
    return it == byAddress_.end() ? nullptr : &entries_[it->second];
}

// A key is an address or a label. "Bar" gives that one asset and "prefabs" the catalogued files of
// that folder, in catalogue order; an entry that matches both ways appears once.
std::vector<std::string> AssetLoader::Locate(const std::string& key) const {
    std::vector<std::string> out;
    for (const auto& e : entries_) {
        if (e.address == key || std::find(e.labels.begin(), e.labels.end(), key) != e.labels.end())
            out.push_back(e.address);
    }
    return out;
}

AsyncOp<std::vector<std::string>> AssetLoader::LoadResourceLocations(const std::string& key) {
    AsyncOp<std::vector<std::string>> op;
    Enqueue([this, op, key] {
        if (!InitializeNow()) return op.Fail("asset catalogue unavailable");
        // A key that matches nothing completes with an empty list, whereas LoadAssets() fails in
        // that case.
        op.Complete(Locate(key));
    });
    return op;
}

std::shared_ptr<Asset> AssetLoader::LoadNow(const std::string& address, std::string& error) {
    if (!InitializeNow()) {
        error = "asset catalogue unavailable";
        return nullptr;
    }
    // Callers asking for the same address share one object until it is released.
    if (auto it = cache_.find(address); it != cache_.end()) return it->second;
    const CatalogueEntry* e = Find(address);
    if (!e) {
        error = "no asset at address \"" + address + "\"";
        return nullptr;
    }
    auto f = factories_.find(e->kind);
    if (f == factories_.end()) {
        error = "no loader for assets of kind " + e->kind;
        return nullptr;
    }
    auto asset = f->second(*e, error);
    // Failures are not cached, so a later call tries the file again.
    if (!asset) return nullptr;
    // Set here, so factories need not do it; InstantiateNow() uses the address to name the prefab
    // in messages.
    asset->address = e->address;
    asset->path = e->path;
    cache_[address] = asset;
    return asset;
}

AsyncOp<std::shared_ptr<Asset>> AssetLoader::LoadAsset(const std::string& address) {
    AsyncOp<std::shared_ptr<Asset>> op;
    Enqueue([this, op, address] {
        std::string error;
        auto a = LoadNow(address, error);
        if (!a) {
            Log::Warning("[AssetLoader] " + error);
            return op.Fail(error);
        }
        op.Complete(std::move(a));
    });
    return op;
}

// Goes on after an asset that fails, but the operation as a whole then fails with the first error.
// With three assets and a broken second one, each runs for the first and third, and the list is
// not delivered.
AsyncOp<std::vector<std::shared_ptr<Asset>>> AssetLoader::LoadAssets(
    const std::string& key, std::function<void(const std::shared_ptr<Asset>&)> each) {
    AsyncOp<std::vector<std::shared_ptr<Asset>>> op;
    Enqueue([this, op, key, each] {
        if (!InitializeNow()) return op.Fail("asset catalogue unavailable");
        const auto addresses = Locate(key);
        if (addresses.empty()) {
            const std::string error = "no asset under key \"" + key + "\"";
            Log::Warning("[AssetLoader] " + error);
            return op.Fail(error);
        }
        std::vector<std::shared_ptr<Asset>> all;
        std::string firstError;
        for (const auto& a : addresses) {
            std::string error;
            auto asset = LoadNow(a, error);
            if (!asset) {
                Log::Warning("[AssetLoader] " + error);
                if (firstError.empty()) firstError = error;
                continue;
            }
            if (each) {
                try {
                    each(asset);
                } catch (const std::exception& ex) {
                    Log::Error(std::string("Per-asset action failed: ") + ex.what());
                }
            }
            all.push_back(std::move(asset));
        }
        if (!firstError.empty()) return op.Fail(firstError);
        op.Complete(std::move(all));
    });
    return op;
}

// Drops just the cache's reference; holders of the shared pointer keep the asset.
void AssetLoader::Release(const std::string& address) {
    cache_.erase(address);
}

// With a limit of 100 the hundredth object is still built and the next one sets overLimit_. The
// flag makes later calls return early, so the error is logged once per build.
bool AssetLoader::CountObject(PrefabContext& ctx) {
    if (overLimit_) return false;
    if (++built_ <= maxObjects_) return true;
    overLimit_ = true;
    Log::Error("[Prefab] " + ctx.source() + ": more than " + std::to_string(maxObjects_) +
               " objects; it is not built");
    return false;
}

GameObject* AssetLoader::BuildNode(const JsonRef& node, Transform* parent, Scene* scene, PrefabContext& ctx,
                                   int depth) {
    if (overLimit_) return nullptr;
    // Children and nested prefabs both add a level, so this also ends a prefab that contains
    // itself.
    if (depth > 64) {
        Log::Error("[Prefab] " + ctx.source() + ": nesting too deep");
        return nullptr;
    }
    GameObject* go = nullptr;
    const std::string nested = node.Get("prefab").String();
    if (!nested.empty()) {
        std::string error;
        // The cast gives null for an asset of another type too. In that case the load itself
        // reported no error, hence the fallback text below.
        auto asset = std::dynamic_pointer_cast<PrefabAsset>(LoadNow(nested, error));
        if (!asset) {
            Log::Error("[Prefab] " + ctx.source() + ": nested prefab " + nested + ": " +
                       (error.empty() ? "not a prefab" : error));
            return nullptr;
        }
        // The nested prefab builds the object, and the keys of this node are then laid over it. It
        // is not counted here, since the inner call does that.
        go = BuildNode(asset->root(), parent, scene, ctx, depth + 1);
        if (!go) return nullptr;
    } else {
        if (!CountObject(ctx)) return nullptr;
        go = parent ? GameObject::Create("GameObject", parent) : nullptr;
        if (!go) {
            // Create() without a parent takes no scene, so the wanted one is made active around
            // the call and the former one put back straight away.
            Scene* prev = Engine::Get().scenes().activeScene();
            Engine::Get().scenes().SetActiveScene(scene);
            go = GameObject::Create("GameObject");
            Engine::Get().scenes().SetActiveScene(prev);
        }
    }
    // Only keys that are present are applied, so a node that nests a prefab keeps the name, tag
    // and layer it does not override.
    if (node.Has("name")) go->SetName(node.Get("name").String(go->name()));
    if (node.Has("active")) go->SetActive(node.Get("active").Bool(true));
    if (node.Has("tag")) go->tag = node.Get("tag").String();
    if (node.Has("layer")) go->layer = node.Get("layer").Int();
    // Has to follow the nested build, which leaves the context on one of its own objects.
    ctx.SetCurrent(go);
    if (node.Has("rect") && transformReader_) transformReader_(*go, node.Get("rect"), ctx);
    Transform* t = go->transform();
    if (JsonRef tr = node.Get("transform"); tr.IsObject()) {
        ReadField(tr.Get("position"), t->localPosition, ctx);
        ReadField(tr.Get("rotation"), t->localRotation, ctx);
        ReadField(tr.Get("scale"), t->localScale, ctx);
    }
    const JsonRef comps = node.Get("components");
    for (std::size_t i = 0; i < comps.Size(); ++i) {
        const JsonRef c = comps.At(i);
        const std::string type = c.Get("type").String();
        const ComponentType* ct = ComponentRegistry::Get().Find(type);
        if (!ct) {
            Log::Error("[Prefab] " + ctx.source() + ": unknown component type \"" + type + "\" on " +
                       go->name());
            // An unknown component is skipped and the rest of the object is still built.
            continue;
        }
        // A nested prefab may already carry the component: fields then override it.
        Component* comp = nullptr;
        // Limited to nodes that nest a prefab; elsewhere two entries of one type make two
        // components.
        if (!nested.empty())
            for (const auto& existing : go->components())
                if (existing->TypeName() == type) comp = existing.get();
        if (!comp) comp = go->AddComponentInstance(ct->create());
        ctx.SetCurrent(go);
        for (const std::string& key : c.Keys()) {
            if (key == "type") continue;
            const FieldDesc* f = ct->FindField(key);
            if (!f) {
                Log::Warning("[Prefab] " + ctx.source() + ": " + type + " has no field \"" + key + "\"");
                continue;
            }
            if (!f->set(*comp, c.Get(key), ctx))
                Log::Warning("[Prefab] " + ctx.source() + ": " + type + "." + key + " has the wrong shape");
        }
    }
    const JsonRef children = node.Get("children");
    // Stops as soon as the limit is hit, since the caller throws the tree away in that case.
    for (std::size_t i = 0; i < children.Size() && !overLimit_; ++i)
        BuildNode(children.At(i), t, scene, ctx, depth + 1);
    return go;
}

// Builds and links the whole tree before activating it. The caller owns the result: it is not
// entered in instances_, so ReleaseInstance() does not accept it.
GameObject* AssetLoader::InstantiateNow(const PrefabAsset& prefab, Transform* parent, Scene* scene) {
    PrefabContext ctx(prefab.address);
    GameObject* root = nullptr;
    {
        GameObject::ConstructionScope building;
        if (!scene) scene = Engine::Get().scenes().activeScene();
        // Counted per build, and nested prefabs add to the same count, so the limit covers the
        // finished tree.
        built_ = 0;
        overLimit_ = false;
        root = BuildNode(prefab.root(), parent, scene, ctx, 0);
        if (overLimit_) {
            // Nothing of a prefab that was cut short is kept: half an object tree is worse than none.
            if (root) Engine::Get().DestroyImmediate(root);
            overLimit_ = false;
            return nullptr;
        }
        if (!root) return nullptr;
        ctx.SetRoot(root);
        // Waits until the tree is complete, so a reference can name an object that appears later
        // in the document.
        ctx.ResolveAll();
    }
    // Outside the block, so the construction scope has ended and references are filled in before
    // components become active.
    GameObject::ActivateTree(root);
    return root;
}

AsyncOp<Handle<GameObject>> AssetLoader::Instantiate(const std::string& address, Transform* parent) {
    AsyncOp<Handle<GameObject>> op;
    Handle<Transform> parentHandle(parent);
    // After the wait an empty handle could mean that no parent was given or that it was destroyed.
    // This flag tells them apart; without it an orphan would be built at the top of the active
    // scene.
    const bool hadParent = parent != nullptr;
    Enqueue([this, op, address, parentHandle, hadParent] {
        std::string error;
        auto prefab = std::dynamic_pointer_cast<PrefabAsset>(LoadNow(address, error));
        if (!prefab) {
            if (error.empty()) error = "asset " + address + " is not a prefab";
            Log::Warning("[AssetLoader] " + error);
            return op.Fail(error);
        }
        if (hadParent && !parentHandle) return op.Fail("the parent of " + address + " is gone");
        GameObject* go = InstantiateNow(*prefab, parentHandle.Get(), nullptr);
        if (!go) return op.Fail("prefab " + address + " could not be built");
        // Makes the object known to ReleaseInstance().
        instances_.emplace_back(go);
        op.Complete(Handle<GameObject>(go));
    });
    return op;
}

bool AssetLoader::IsTrackedInstance(const GameObject* go) const {
    return go && std::any_of(instances_.begin(), instances_.end(),
                             [go](const Handle<GameObject>& h) { return h.Get() == go; });
}

// Destroys only objects made through Instantiate(); for others it returns false and leaves them
// alone. The handle is dropped before Destroy(), so a second call for the same object returns
// false.
bool AssetLoader::ReleaseInstance(GameObject* go) {
    if (!go) return false;
    const bool tracked = IsTrackedInstance(go);
    // Also drops the handles of instances that are gone anyway.
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                    [go](const Handle<GameObject>& h) { return !h || h.Get() == go; }),
                     instances_.end());
    if (!tracked) return false;
    Engine::Get().Destroy(go);
    return true;
}

Scene* AssetLoader::LoadSceneNow(const std::string& address, LoadSceneMode mode, std::string& error) {
    // Loaded before anything is unloaded, so a wrong address or a broken file leaves the present
    // scenes standing.
    auto asset = std::dynamic_pointer_cast<SceneAsset>(LoadNow(address, error));
    if (!asset) {
        if (error.empty()) error = "asset " + address + " is not a scene";
        return nullptr;
    }
    SceneManager& sm = Engine::Get().scenes();
    if (mode == LoadSceneMode::Single) sm.UnloadAll();
    Scene* scene = sm.CreateScene(address);
    // A scene loaded in addition becomes active only if there is no active scene or the active one
    // has no root objects.
    if (mode == LoadSceneMode::Single || !sm.activeScene() || sm.activeScene()->rootCount() == 0)
        sm.SetActiveScene(scene);
    const JsonRef objects = asset->root().Get("objects");
    std::vector<GameObject*> roots;
    {
        PrefabContext ctx(address);
        GameObject::ConstructionScope building;
        built_ = 0;
        overLimit_ = false;
        for (std::size_t i = 0; i < objects.Size() && !overLimit_; ++i) {
            GameObject* r = BuildNode(objects.At(i), nullptr, scene, ctx, 0);
            if (r) roots.push_back(r);
        }
        if (overLimit_) {
            overLimit_ = false;
            // Unloading the scene takes the roots built so far with it, so they are not destroyed
            // one by one.
            sm.UnloadScene(scene);
            error = "more than " + std::to_string(maxObjects_) + " objects";
            return nullptr;
        }
        // References in a scene are relative to the referring object; "/Name" means a root.
        ctx.SetRoot(nullptr);
        ctx.SetScene(scene);
        ctx.ResolveAll();
    }
    // Runs after the last root is built and references are resolved, so objects of one root can
    // refer to those of another. The notice that the scene is loaded follows once the roots have
    // been activated.
    for (GameObject* r : roots) GameObject::ActivateTree(r);
    Engine::Get().NotifySceneLoaded(scene);
    return scene;
}

AsyncOp<Handle<Scene>> AssetLoader::LoadScene(const std::string& address, LoadSceneMode mode) {
    AsyncOp<Handle<Scene>> op;
    Enqueue([this, op, address, mode] {
        std::string error;
        Scene* s = LoadSceneNow(address, mode, error);
        if (!s) {
            Log::Error("[AssetLoader] scene " + address + ": " + error);
            return op.Fail(error);
        }
        op.Complete(Handle<Scene>(s));
    });
    return op;
}

// Takes a handle because the scene may be unloaded by other means before the job runs; the
// operation then fails.
AsyncOp<bool> AssetLoader::UnloadScene(Handle<Scene> scene) {
    AsyncOp<bool> op;
    Enqueue([op, scene] {
        if (!scene) return op.Fail("scene is not loaded");
        Engine::Get().scenes().UnloadScene(scene.Get());
        op.Complete(true);
    });
    return op;
}

}  // namespace eng
