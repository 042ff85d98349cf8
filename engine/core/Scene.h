#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class GameObject;

class Scene : public Object {
public:
    std::string_view TypeName() const override { return "Scene"; }

public:
    explicit Scene(std::string name);
    ~Scene() override;
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    std::size_t rootCount() const { return roots_.size(); }
    // Root object by name (first match), nullptr if none.
    GameObject* FindRoot(const std::string& name) const;
    bool isLoaded = true;

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Engine;
    void AdoptRoot(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> ReleaseRoot(GameObject* go);
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// The loaded scenes, the active one and the scene that keeps objects across loads.
class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    Scene* activeScene() const;
    void SetActiveScene(Scene* s);
    Scene* CreateScene(const std::string& name);
    Scene* GetSceneByName(const std::string& name) const;
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* dontDestroyOnLoadScene() const { return ddol_.get(); }
    // Destroys every object of the scene at once and forgets it.
    void UnloadScene(Scene* s);
    // Unloads every scene but the one kept across loads.
    void UnloadAll();
    void DontDestroyOnLoad(GameObject* go);
    // Every root of every scene, the kept one included (for pause/quit notifications).
    std::vector<GameObject*> AllRoots() const;
    void DestroyEverything();

private:
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> ddol_;
    Scene* active_ = nullptr;
};

}  // namespace eng
