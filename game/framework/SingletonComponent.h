#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/framework/Singleton.h"

namespace game {

// Base of the managers that are scene components. Instance() builds a kept-across-loads object
// named after the class when there is none, or when the old one was destroyed.
template <class T>
class SingletonComponent : public eng::Component {
public:
    static T& Instance() {
        if (!instance_) {
            eng::GameObject* go = eng::GameObject::Create(std::string(T::StaticTypeName()));
            root_ = go->transform();
            eng::DontDestroyOnLoad(go);
            static const bool registered = (detail::RegisterSingletonReset(&Reset), true);
            (void)registered;
            instance_ = go->AddComponent<T>();
        }
        return *instance_.Get();
    }
    static bool HasInstance() { return static_cast<bool>(instance_); }
    static eng::Transform* root() { return root_.Get(); }

    virtual void Init() {}
    virtual void Dispose() {
        eng::Destroy(gameObject());
        eng::Destroy(this);
        if (instance_.Get() == this) instance_.Reset();
    }

protected:
    // For a component that the scene made: it becomes the instance, and no second one is built.
    static void RegisterInstance(T* self) {
        instance_ = self;
        static const bool registered = (detail::RegisterSingletonReset(&Reset), true);
        (void)registered;
    }

private:
    static void Reset() {
        instance_.Reset();
        root_.Reset();
    }
    static inline eng::Handle<T> instance_;
    static inline eng::Handle<eng::Transform> root_;
};

}  // namespace game
