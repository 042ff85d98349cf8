/*
 * Turns JSON values into component fields and keeps the table that creates components by name. A
 * reader that gets plain data writes it at once, but a reference may name an object that is not
 * built yet, so it is queued with Defer and looked up by ResolveAll through Resolve. The builder
 * therefore has to set the current object before reading its fields, and the root or scene before
 * ResolveAll runs.
 */
#include "engine/assets/ComponentRegistry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

// Captures the current object now, since it will have moved on by ResolveAll. The Handle reader's
// action keeps a raw pointer to its field, so the component must stay in place until then.
void PrefabContext::Defer(std::string path, std::function<void(GameObject*)> apply) {
    pending_.push_back({Handle<GameObject>(current_), std::move(path), std::move(apply)});
}

GameObject* PrefabContext::Resolve(GameObject* from, std::string_view path) const {
    GameObject* cur = from;
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
        cur = root_;
        // A set root wins over the scene, and its own name is not part of the path. With only a
        // scene, "/Canvas/Panel" finds the scene root "Canvas" and leaves "Panel" to walk.
        if (!root_ && scene_) {
            const auto slash = path.find('/');
            cur = scene_->FindRoot(std::string(path.substr(0, slash)));
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
    }
    while (cur && !path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty() || step == ".") continue;
        if (step == "..") {
            cur = cur->parentObject();
            continue;
        }
        GameObject* next = nullptr;
        // Looks at direct children only; among children of the same name the first wins. No match
        // makes `cur` null, which ends the walk.
        for (const auto& ch : cur->children())
            if (ch->name() == step) {
                next = ch.get();
                break;
            }
        cur = next;
    }
    return cur;
}

void PrefabContext::ResolveAll() {
    for (auto& p : pending_) {
        GameObject* from = p.from.Get();
        GameObject* target = from ? Resolve(from, p.path) : nullptr;
        if (!target)
            Log::Warning("[Prefab] " + source_ + ": reference \"" + p.path + "\" from \"" +
                         (from ? from->name() : std::string("?")) + "\" finds nothing");
        // Runs for a null target too, so an unresolved reference clears its field. The action must
        // not call Defer, which would grow the list being looped over.
        p.apply(target);
    }
    pending_.clear();
}

bool ReadField(const JsonRef& v, bool& out, PrefabContext&) {
    if (!v.IsBool() && !v.IsNumber()) return false;
    out = v.Bool();
    return true;
}
bool ReadField(const JsonRef& v, int& out, PrefabContext&) {
    if (!v.IsNumber() && !v.IsBool()) return false;
    out = v.Int();
    return true;
}
bool ReadField(const JsonRef& v, unsigned& out, PrefabContext&) {
    // Converting a negative double to unsigned is undefined, so it is refused first.
    if (!v.IsNumber() || v.Double() < 0) return false;
    out = static_cast<unsigned>(v.Double());
    return true;
}
bool ReadField(const JsonRef& v, long long& out, PrefabContext&) {
    if (!v.IsNumber()) return false;
    out = static_cast<long long>(v.Double());
    return true;
}
bool ReadField(const JsonRef& v, float& out, PrefabContext&) {
    if (!v.IsNumber()) return false;
    out = v.Float();
    return true;
}
bool ReadField(const JsonRef& v, double& out, PrefabContext&) {
    if (!v.IsNumber()) return false;
    out = v.Double();
    return true;
}
bool ReadField(const JsonRef& v, std::string& out, PrefabContext&) {
    if (!v.IsString()) return false;
    out = v.String();
    return true;
}

namespace {
template <int N>
bool ReadVec(const JsonRef& v, float* out) {
    // Extra elements are ignored; too few fail before anything is written.
    if (!v.IsArray() || v.Size() < static_cast<std::size_t>(N)) return false;
    for (int i = 0; i < N; ++i) out[i] = v.At(static_cast<std::size_t>(i)).Float();
    return true;
}
}  // namespace

bool ReadField(const JsonRef& v, glm::vec2& out, PrefabContext&) {
    return ReadVec<2>(v, &out.x);
}
bool ReadField(const JsonRef& v, glm::vec3& out, PrefabContext&) {
    return ReadVec<3>(v, &out.x);
}
bool ReadField(const JsonRef& v, glm::vec4& out, PrefabContext&) {
    if (v.IsString()) {
        std::string s = v.String();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        if (s.size() != 6 && s.size() != 8) return false;
        // strtol would stop quietly at a bad digit, so all are checked first. "#FF8000" then gives
        // 1, 0.502, 0 and alpha 1.
        for (char ch : s)
            if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
        auto byte = [&](int i) {
            return static_cast<float>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)) / 255.f;
        };
        out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.f};
        return true;
    }
    if (v.IsArray() && v.Size() == 3) {
        glm::vec3 c;
        if (!ReadVec<3>(v, &c.x)) return false;
        out = glm::vec4(c, 1.f);
        return true;
    }
    return ReadVec<4>(v, &out.x);
}
bool ReadField(const JsonRef& v, glm::quat& out, PrefabContext&) {
    glm::vec3 e;
    if (!ReadVec<3>(v, &e.x)) return false;
    const glm::vec3 r = glm::radians(e);
    // Applied to a vector, Z turns first, then X, then Y: [0, 90, 0] turns +Z to +X.
    out = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
          glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return true;
}

const FieldDesc* ComponentType::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
    // Built on first use, so static initialisers can register in any order.
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::Add(ComponentType type, std::string_view origin) {
    // Copied first because `type` is moved from in the same call.
    std::string name = type.name;
    types_.Add(std::move(name), std::move(type), origin);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    return types_.Find(name);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const ComponentType* t = Find(name);
    return t ? t->create() : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out = types_.Names();
    // Sorted so the list does not depend on registration order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
