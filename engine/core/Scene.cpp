/*
 * Keeps the scenes and the root objects they own, and moves ownership of roots between them.
 * AdoptRoot and ReleaseRoot are the two ends of such a move. The manager holds the ordinary scenes
 * in a list and the kept scene outside it, which is why unloading every listed scene spares the
 * kept one. Unloading notifies the engine first, then destroys the roots from the back, then drops
 * the scene.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

Scene::Scene(std::string name) : name_(std::move(name)) {}
Scene::~Scene() {
    roots_.clear();
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> go) {
    // A root has no parent, so both the object's link and its transform's copy are cleared
    // together.
    go->scene_ = this;
    go->parent_ = nullptr;
    go->transform_->parent_ = nullptr;
    roots_.push_back(std::move(go));
}

// Hands ownership to the caller, who must keep the result or the object is destroyed. Returns null
// when go is not a root here.
std::unique_ptr<GameObject> Scene::ReleaseRoot(GameObject* go) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == go) {
            auto owned = std::move(*it);
            roots_.erase(it);
            owned->scene_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

SceneManager::SceneManager() : ddol_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::activeScene() const {
    return active_;
}

void SceneManager::SetActiveScene(Scene* s) {
    // Null is ignored, so there is still an active scene afterwards.
    if (s) active_ = s;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    scenes_.push_back(std::make_unique<Scene>(name));
    return scenes_.back().get();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

void SceneManager::UnloadScene(Scene* s) {
    if (!s || s == ddol_.get()) return;
    Engine& e = Engine::Get();
    // Sent while the scene and its objects are still whole.
    e.NotifySceneUnloading(s);
    s->isLoaded = false;
    while (!s->roots_.empty()) {
        GameObject* root = s->roots_.back().get();
        e.DestroyImmediate(root);
        // DestroyImmediate removes the root; guard against a hook that re-adds it forever.
        if (!s->roots_.empty() && s->roots_.back().get() == root) s->roots_.pop_back();
    }
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [s](const std::unique_ptr<Scene>& p) { return p.get() == s; }),
                  scenes_.end());
    // The scene is destroyed by now, so s serves just as an address to compare.
    if (active_ == s) {
        // Unloading the last scene leaves a new empty one, so active_ has something to point at.
        if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled"));
        active_ = scenes_.front().get();
    }
}

void SceneManager::UnloadAll() {
    // UnloadScene erases from scenes_, so the loop runs over a copy of the pointers.
    std::vector<Scene*> list;
    for (auto& s : scenes_) list.push_back(s.get());
    for (Scene* s : list) UnloadScene(s);
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // Scenes own roots, so asking to keep a child moves the whole tree it belongs to.
    GameObject* root = go;
    while (root->parentObject()) root = root->parentObject();
    Scene* from = root->scene_;
    if (from == ddol_.get() || !from) return;
    auto owned = from->ReleaseRoot(root);
    if (owned) ddol_->AdoptRoot(std::move(owned));
}

std::vector<GameObject*> SceneManager::AllRoots() const {
    std::vector<GameObject*> out;
    for (const auto& s : scenes_)
        for (const auto& r : s->roots_) out.push_back(r.get());
    for (const auto& r : ddol_->roots_) out.push_back(r.get());
    return out;
}

void SceneManager::DestroyEverything() {
    // Ordinary scenes go first, while the kept objects still exist; the kept scene is then emptied
    // but stays usable.
    UnloadAll();
    Engine& e = Engine::Get();
    e.NotifySceneUnloading(ddol_.get());
    while (!ddol_->roots_.empty()) {
        GameObject* root = ddol_->roots_.back().get();
        e.DestroyImmediate(root);
        if (!ddol_->roots_.empty() && ddol_->roots_.back().get() == root) ddol_->roots_.pop_back();
    }
}

}  // namespace eng
