#pragma once
// Component types by name, with their serialised fields declared once (T::Reflect). Prefabs and
// scenes are built through this registry.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/Json.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/NameRegistry.h"

namespace eng {

// What building one prefab instance needs: references are resolved once the whole tree exists.
class Scene;

class PrefabContext {
public:
    explicit PrefabContext(std::string source) : source_(std::move(source)) {}
    const std::string& source() const { return source_; }
    void SetRoot(GameObject* root) { root_ = root; }
    GameObject* root() const { return root_; }
    // For scenes: "/Name/..." starts at the scene root of that name.
    void SetScene(Scene* scene) { scene_ = scene; }
    void SetCurrent(GameObject* go) { current_ = go; }
    GameObject* current() const { return current_; }
    void Defer(std::string path, std::function<void(GameObject*)> apply);
    void ResolveAll();
    // "Child/Grandchild" below `from`, ".." for the parent, "." or "" for `from`, "/A/B" from the root.
    GameObject* Resolve(GameObject* from, std::string_view path) const;

private:
    struct Pending {
        Handle<GameObject> from;
        std::string path;
        std::function<void(GameObject*)> apply;
    };
    std::string source_;
    GameObject* root_ = nullptr;
    Scene* scene_ = nullptr;
    GameObject* current_ = nullptr;
    std::vector<Pending> pending_;
};

// Field readers. Each returns false (and leaves the field) when the value has the wrong shape.
bool ReadField(const JsonRef& v, bool& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, int& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, unsigned& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, long long& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, float& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, double& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, std::string& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, glm::vec2& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, glm::vec3& out, PrefabContext& ctx);
bool ReadField(const JsonRef& v, glm::vec4& out, PrefabContext& ctx);  // also "#RRGGBB[AA]"
bool ReadField(const JsonRef& v, glm::quat& out, PrefabContext& ctx);  // euler degrees

template <class E>
requires std::is_enum_v<E>
bool ReadField(const JsonRef& v, E& out, PrefabContext& ctx) {
    int i = 0;
    if (!ReadField(v, i, ctx)) return false;
    out = static_cast<E>(i);
    return true;
}

template <class T>
bool ReadField(const JsonRef& v, std::vector<T>& out, PrefabContext& ctx) {
    if (!v.IsArray()) return false;
    out.clear();
    out.resize(v.Size());
    for (std::size_t i = 0; i < v.Size(); ++i) ReadField(v.At(i), out[i], ctx);
    return true;
}

// An object reference: a relative path inside the same prefab or scene, resolved after the build.
template <class T>
bool ReadField(const JsonRef& v, Handle<T>& out, PrefabContext& ctx) {
    if (v.IsNull()) {
        out.Reset();
        return true;
    }
    if (!v.IsString()) return false;
    Handle<T>* target = &out;
    ctx.Defer(v.String(), [target](GameObject* go) {
        if constexpr (std::is_same_v<T, GameObject>)
            *target = go;
        else if constexpr (std::is_same_v<T, Transform>)
            *target = go ? go->transform() : nullptr;
        else
            *target = go ? go->GetComponent<T>() : nullptr;
    });
    return true;
}

struct FieldDesc {
    std::string name;
    std::function<bool(Component&, const JsonRef&, PrefabContext&)> set;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    const FieldDesc* FindField(std::string_view n) const;
};

template <class T>
class Fields {
public:
    explicit Fields(std::vector<FieldDesc>& out) : out_(out) {}
    template <class M>
    Fields& Add(const char* name, M T::*member) {
        out_.push_back({name, [member](Component& c, const JsonRef& v, PrefabContext& ctx) {
                            return ReadField(v, static_cast<T&>(c).*member, ctx);
                        }});
        return *this;
    }
    // Takes over the fields a base class declares.
    template <class B>
    Fields& Base() {
        Fields<B> b(out_);
        B::Reflect(b);
        return *this;
    }

private:
    std::vector<FieldDesc>& out_;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Get();
    void Add(ComponentType type, std::string_view origin = "?");
    const ComponentType* Find(std::string_view name) const;
    std::unique_ptr<Component> Create(std::string_view name) const;
    std::vector<std::string> Names() const;

private:
    NameRegistry<ComponentType> types_{"component"};
};

template <class T>
bool RegisterComponent(std::string_view origin = "?") {
    ComponentType t;
    t.name = std::string(T::StaticTypeName());
    t.create = [] {
        auto c = std::make_unique<T>();
        detail_SetComponentFlags<T>(*c);
        return std::unique_ptr<Component>(std::move(c));
    };
    Fields<T> f(t.fields);
    if constexpr (requires(Fields<T> & x) { T::Reflect(x); }) T::Reflect(f);
    ComponentRegistry::Get().Add(std::move(t), origin);
    return true;
}

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
// Put in the component's .cpp: makes the type available to prefabs and scenes by name.
#define ENG_REGISTER_COMPONENT(T)                                              \
    [[maybe_unused]] static const bool ENG_CONCAT(eng_registered_, __LINE__) = \
        ::eng::RegisterComponent<T>(ENG_REGISTRATION_ORIGIN)

}  // namespace eng
