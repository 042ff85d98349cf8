/*
 * Static helpers that place transforms, walk and edit the hierarchy, find or add components,
 * recolour images, edit materials, look up animator states and merge skinned meshes. No state is
 * kept between calls: everything is read from and written to the objects passed in, and a null
 * subject makes a call do nothing or give an empty, null or false result. GetChildren supplies the
 * copied child list behind the recursive walks and the bulk edits, so they can go on while the
 * hierarchy changes. The material setters all pass through two local templates, one for shared and
 * one for own materials. QucikReactive leaves a coroutine running after it returns.
 */
#include "game/util/SceneExtend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/util/ClickOutsideTriggerListener.h"
#include "game/util/DragTriggerListener.h"

namespace game {

namespace {

// Compared with an image's material name and with the name of its material object, since UnGray
// looks at both.
constexpr std::string_view kGrayMaterial = "GrayUIMat";

// glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
void ResetLocal(eng::Transform& tr) {
    tr.localPosition = glm::vec3(0.f);
    tr.localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    tr.localScale = glm::vec3(1.f);
}

// Holds a handle instead of a pointer because the object may be destroyed during the wait; the
// handle is resolved afterwards and a vanished object is skipped. A delay of 0 or less goes
// straight to the activation.
eng::Task<void> ReactivateLater(eng::Handle<eng::GameObject> go, float delay) {
    if (delay > 0.f) co_await eng::Seconds(delay);
    if (eng::GameObject* g = go.Get()) g->SetActive(true);
}

// The child list is read after the callback has run on tr, so children the callback adds to tr or
// detaches from it are taken into account. Siblings of tr come from a copy made earlier, so the
// callback must not free one that is still to be visited.
void Traverse(eng::Transform* tr, const std::function<void(eng::Transform*, int)>& callback, int depth,
              int maxDepth) {
    callback(tr, depth);
    // Tested after the callback, so nodes at maxDepth are still reported: with maxDepth 1 the root
    // and its direct children are visited, grandchildren are not. It also keeps depth + 1 from
    // overflowing when maxDepth is the largest int.
    if (depth >= maxDepth) return;
    for (eng::Transform* child : SceneExtend::GetChildren(tr)) Traverse(child, callback, depth + 1, maxDepth);
}

// "{}" writes the shortest decimal that reads back as the same float, so 0.1f gives "0.1", and it
// ignores the locale, which keeps a decimal comma out of the cell.
std::string CfgNumber(float v) {
    return fmt::format("{}", v);
}

// Empty material slots are skipped. A material that fills two slots is passed to f twice, so f
// should be harmless to repeat, as the setters below are.
template <class F>
void ForSharedMaterials(eng::RendererComponent* r, F&& f) {
    if (!r) return;
    for (const auto& m : r->sharedMaterials())
        if (m) f(*m);
}

// Same walk as ForSharedMaterials, but over materials(), so the edit stays with this renderer.
template <class F>
void ForOwnMaterials(eng::RendererComponent* r, F&& f) {
    if (!r) return;
    for (const auto& m : r->materials())
        if (m) f(*m);
}

}  // namespace

// --- placing ---

void SceneExtend::SetLocalRTS(eng::GameObject* go, eng::Transform* parent) {
    if (go) SetLocalRTS(go->transform(), parent);
}

void SceneExtend::SetLocalRTS(eng::Transform* tr, eng::Transform* parent) {
    if (!tr) return;
    tr->SetParent(parent, false);
    ResetLocal(*tr);
}

void SceneExtend::SetLocalRTS(eng::Transform* tr, eng::Transform* parent, const glm::vec3& localPosition,
                              const glm::quat& localRotation) {
    if (!tr) return;
    tr->SetParent(parent, false);
    tr->localPosition = localPosition;
    tr->localRotation = localRotation;
    tr->localScale = glm::vec3(1.f);
}

// Only the scale is local: under a parent scaled by 2 the object still appears at twice its size.
void SceneExtend::SetRTS(eng::Transform* tr) {
    if (!tr) return;
    tr->SetPosition(glm::vec3(0.f));
    tr->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    tr->localScale = glm::vec3(1.f);
}

void SceneExtend::SetLocalRTParent(eng::Transform* tr, eng::Transform* parent, const glm::vec3& localPosition,
                                   const glm::quat& localRotation) {
    if (!tr) return;
    tr->SetParent(parent, false);
    tr->localPosition = localPosition;
    tr->localRotation = localRotation;
}

void SceneExtend::SetSame(eng::Transform* tr, eng::Transform* target) {
    if (!tr) return;
    // Without a target, tr keeps its placement and the error names the object that was to be
    // moved.
    if (!target) {
        eng::Log::Error(tr->gameObject()->name() + "赋值目标为空");
        return;
    }
    tr->SetPosition(target->position());
    tr->SetRotation(target->rotation());
    // The scale is copied as a local value, so the two match in world size only when their
    // parents' scales match.
    tr->localScale = target->localScale;
}

void SceneExtend::CopyValue(eng::RectTransform* rect, eng::RectTransform* from) {
    if (!rect || !from) return;
    // Anchors, pivot, position and size together fix the offsets too.
    rect->SetPlacement(from->anchorMin(), from->anchorMax(), from->pivot(), from->anchoredPosition(),
                       from->sizeDelta());
}

void SceneExtend::SetLocalPositionX(eng::Transform* tr, float x) {
    if (tr) tr->localPosition.x = x;
}
void SceneExtend::SetLocalPositionY(eng::Transform* tr, float y) {
    if (tr) tr->localPosition.y = y;
}
void SceneExtend::SetLocalPositionZ(eng::Transform* tr, float z) {
    if (tr) tr->localPosition.z = z;
}
void SceneExtend::SetLocalScaleX(eng::Transform* tr, float x) {
    if (tr) tr->localScale.x = x;
}

// --- hierarchy ---

void SceneExtend::RemoveAllChidren(eng::Transform* current) {
    if (!current) return;
    // Taken once up front, because detaching changes the child indices; both loops then walk the
    // same list.
    const auto children = GetChildren(current);
    for (eng::Transform* child : children) eng::Destroy(child->gameObject());
    // Destruction waits for the end of the frame, so the pointers still hold here. Detaching now
    // makes childCount 0 as soon as this returns.
    for (eng::Transform* child : children) child->SetParent(nullptr);
}

// Returns a copy of the pointers, so a caller can detach children while looping over it. A null
// transform gives an empty list, which lets callers skip their own check.
std::vector<eng::Transform*> SceneExtend::GetChildren(eng::Transform* current) {
    std::vector<eng::Transform*> out;
    if (!current) return out;
    out.reserve(static_cast<std::size_t>(current->childCount()));
    for (int i = 0; i < current->childCount(); ++i) out.push_back(current->GetChild(i));
    return out;
}

void SceneExtend::DestoryChildren(eng::Transform* current) {
    if (!current) return;
    // Counting down keeps the remaining indices valid: with three children, removing 2, then 1,
    // then 0 reaches each one, while counting up would skip the child that slides into the freed
    // index.
    for (int i = current->childCount() - 1; i >= 0; --i) {
        eng::Transform* child = current->GetChild(i);
        child->SetParent(nullptr);
        eng::Destroy(child->gameObject());
    }
}

// Sets the active flag of direct children only; deeper objects keep their own flags.
void SceneExtend::SetChidrenVisible(eng::Transform* current, bool visible) {
    for (eng::Transform* child : GetChildren(current)) child->gameObject()->SetActive(visible);
}

void SceneExtend::SetLayer(eng::GameObject* go, int layer) {
    // Only go's own layer is compared. If go is already on layer 5 and a child is on 0, asking for
    // 5 leaves the child on 0.
    if (!go || go->layer == layer) return;
    TraversalByDepth(
        go->transform(), [layer](eng::Transform* t, int) { t->gameObject()->layer = layer; },
        std::numeric_limits<int>::max());
}

void SceneExtend::DisableAllComponent(eng::GameObject* go) {
    if (!go) return;
    std::vector<eng::Component*> all;
    go->GetComponentsInChildren(all, true);
    // The cast also matches classes derived from Transform, such as RectTransform, so UI
    // placements stay enabled too. The objects themselves remain active.
    for (eng::Component* c : all)
        if (!dynamic_cast<eng::Transform*>(c)) c->SetEnabled(false);
}

void SceneExtend::TraversalByDepth(eng::Transform* root,
                                   const std::function<void(eng::Transform*, int)>& callback, int maxDepth) {
    // An empty std::function would throw when called, so it is turned away here. A maxDepth of 0
    // visits the root alone.
    if (!root || !callback || maxDepth < 0) return;
    Traverse(root, callback, 0, maxDepth);
}

eng::Transform* SceneExtend::FindLastChild(eng::Transform* current) {
    // Without the count test an object with no children would be asked for index -1.
    if (!current || current->childCount() == 0) return nullptr;
    return current->GetChild(current->childCount() - 1);
}

std::string SceneExtend::GetPath(eng::Transform* tr, eng::Transform* ancestor) {
    if (!tr) return {};
    if (ancestor && !tr->IsChildOf(ancestor)) ancestor = nullptr;
    // Names are gathered from the leaf upwards as pointers, to avoid copying them, then joined in
    // reverse. Leaf, Child, Root becomes "/Root/Child/Leaf"; every part brings its own slash,
    // hence the leading one.
    std::vector<const std::string*> parts;
    for (eng::Transform* t = tr; t && t != ancestor; t = t->parent())
        parts.push_back(&t->gameObject()->name());
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += "/" + **it;
    return path;
}

// --- finding and adding ---

eng::Component* SceneExtend::AddComponentByName(eng::GameObject* go, std::string_view typeName) {
    if (!go) return nullptr;
    // The registry builds the instance unattached; it is moved into go, which owns it from then
    // on, and the returned pointer is only a view of it.
    auto c = eng::ComponentRegistry::Get().Create(typeName);
    if (!c) {
        eng::Log::Error("无法添加" + std::string(typeName) + "到" + go->name() + "上");
        return nullptr;
    }
    return go->AddComponentInstance(std::move(c));
}

// Each child is compared before its own subtree is searched, and parent itself is not compared.
// With children A (holding an X) and X in that order, a deep search returns the X inside A, while
// a shallow one returns the direct child.
eng::GameObject* SceneExtend::GetObjByName(eng::Transform* parent, std::string_view name, bool deep) {
    for (eng::Transform* child : GetChildren(parent)) {
        if (child->gameObject()->name() == name) return child->gameObject();
        if (deep)
            if (eng::GameObject* found = GetObjByName(child, name, true)) return found;
    }
    return nullptr;
}

eng::GameObject* SceneExtend::GetObjByPath(eng::Transform* parent, std::string_view path) {
    if (!parent) return nullptr;
    eng::Transform* t = parent->Find(path);
    return t ? t->gameObject() : nullptr;
}

eng::Component* SceneExtend::TryGetOrAddComponent(eng::GameObject* go, std::string_view typeName) {
    if (!go) return nullptr;
    // Matches on the exact class name and returns the first hit; the object keeps ownership.
    for (const auto& c : go->components())
        if (c->TypeName() == typeName) return c.get();
    return AddComponentByName(go, typeName);
}

ClickOutsideTriggerListener* SceneExtend::GetListener(eng::GameObject* go) {
    return TryGetOrAddComponent<ClickOutsideTriggerListener>(go);
}

DragTriggerListener* SceneExtend::GetDragListener(eng::GameObject* go) {
    return TryGetOrAddComponent<DragTriggerListener>(go);
}

// --- appearance ---

std::string SceneExtend::ToHexStringRGBA(const glm::vec4& current) {
    // Clamping comes first so that each channel fits two hex digits. 0.5 becomes 127.5, rounds to
    // 128 and prints as "80".
    auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    // Eight digits plus the terminating zero.
    char buf[9];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(current.r), byte(current.g), byte(current.b),
                  byte(current.a));
    return buf;
}

// The result is not clamped: 0.8 times 2 gives 1.6.
glm::vec4 SceneExtend::MultiRGB(const glm::vec4& color, float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

void SceneExtend::UnGray(eng::GameObject* go, bool includeChildren) {
    if (!go) return;
    std::vector<eng::Image*> images;
    if (includeChildren)
        go->GetComponentsInChildren(images, true);
    else if (auto* img = go->GetComponent<eng::Image>())
        images.push_back(img);
    for (eng::Image* img : images) {
        // The name and the material object are tested separately, as either may refer to the grey
        // material without the other. Images with a different material are left alone.
        if (img->materialName == kGrayMaterial) img->materialName.clear();
        if (img->material && img->material->name == kGrayMaterial) img->material.reset();
    }
}

// Replaces the whole colour, alpha included, and reaches images on inactive objects too.
void SceneExtend::SetImageColor(eng::GameObject* go, const glm::vec4& color) {
    if (!go) return;
    std::vector<eng::Image*> images;
    go->GetComponentsInChildren(images, true);
    for (eng::Image* img : images) img->color = color;
}

void SceneExtend::SharedMaterialsEnableKeyword(eng::RendererComponent* r, std::string_view keyword) {
    ForSharedMaterials(r, [&](eng::Material& m) { m.EnableKeyword(keyword); });
}
void SceneExtend::SharedMaterialsSetMatrix(eng::RendererComponent* r, std::string_view name,
                                           const glm::mat4& v) {
    ForSharedMaterials(r, [&](eng::Material& m) { m.SetMatrix(name, v); });
}
void SceneExtend::SharedMaterialsSetTexture(eng::RendererComponent* r, std::string_view name,
                                            std::shared_ptr<const eng::Texture> t) {
    // t is passed on without a move, because the lambda runs once per material and a moved pointer
    // would be null from the second one on.
    ForSharedMaterials(r, [&](eng::Material& m) { m.SetTexture(name, t); });
}
void SceneExtend::SharedMaterialsSetVector(eng::RendererComponent* r, std::string_view name,
                                           const glm::vec4& v) {
    ForSharedMaterials(r, [&](eng::Material& m) { m.SetVector(name, v); });
}
void SceneExtend::SharedMaterialsSetColor(eng::RendererComponent* r, std::string_view name,
                                          const glm::vec4& c) {
    ForSharedMaterials(r, [&](eng::Material& m) { m.SetColor(name, c); });
}
void SceneExtend::MaterialsEnableKeyword(eng::RendererComponent* r, std::string_view keyword) {
    ForOwnMaterials(r, [&](eng::Material& m) { m.EnableKeyword(keyword); });
}
void SceneExtend::MaterialsSetMatrix(eng::RendererComponent* r, std::string_view name, const glm::mat4& v) {
    ForOwnMaterials(r, [&](eng::Material& m) { m.SetMatrix(name, v); });
}
void SceneExtend::MaterialsSetTexture(eng::RendererComponent* r, std::string_view name,
                                      std::shared_ptr<const eng::Texture> t) {
    ForOwnMaterials(r, [&](eng::Material& m) { m.SetTexture(name, t); });
}
void SceneExtend::MaterialsSetVector(eng::RendererComponent* r, std::string_view name, const glm::vec4& v) {
    ForOwnMaterials(r, [&](eng::Material& m) { m.SetVector(name, v); });
}
void SceneExtend::MaterialsSetColor(eng::RendererComponent* r, std::string_view name, const glm::vec4& c) {
    ForOwnMaterials(r, [&](eng::Material& m) { m.SetColor(name, c); });
}

// (1.5, -2.25) becomes "1.5|-2.25".
std::string SceneExtend::toCfgString(const glm::vec2& v) {
    return CfgNumber(v.x) + "|" + CfgNumber(v.y);
}

std::string SceneExtend::toCfgString(const glm::vec3& v) {
    return CfgNumber(v.x) + "|" + CfgNumber(v.y) + "|" + CfgNumber(v.z);
}

// The earlier active state is not remembered, so an object that was already inactive ends up
// active. Calls are independent: with delays of 1 and 3 seconds started together, the object is
// back after 1.
void SceneExtend::QucikReactive(eng::GameObject* go, float delay) {
    if (!go) return;
    go->SetActive(false);
    // Detached: a routine owned by something on the inactive object would be cancelled with it.
    eng::StartDetached(ReactivateLater(eng::Handle<eng::GameObject>(go), delay));
}

// --- animation states ---

std::vector<std::string> SceneExtend::GetAllAnimationClipNames(eng::Animator* animator) {
    std::vector<std::string> names;
    const eng::AnimatorController* c = animator ? animator->runtimeController() : nullptr;
    if (!c) return names;
    // These are the names of the controller's states, the same names TryGetClip looks up.
    for (const auto& s : c->states()) names.push_back(s.name);
    return names;
}

bool SceneExtend::IsClipExist(eng::Animator* animator, std::string_view name) {
    const eng::AnimatorController::State* clip = nullptr;
    return TryGetClip(animator, name, clip);
}

bool SceneExtend::TryGetClip(eng::Animator* animator, std::string_view name,
                             const eng::AnimatorController::State*& clip) {
    // Cleared first, so a failed lookup leaves null in the caller's variable and not an older
    // result.
    clip = nullptr;
    const eng::AnimatorController* c = animator ? animator->runtimeController() : nullptr;
    if (!c) return false;
    const int i = c->FindState(name);
    if (i < 0) return false;
    // Points into the controller's own state list; the caller does not own it and must not use it
    // after that list changes or goes away.
    clip = &c->states()[static_cast<std::size_t>(i)];
    return true;
}

// --- meshes ---

void SceneExtend::CombineSkinMesh(eng::GameObject* go) {
    if (!go) return;
    std::vector<eng::SkinnedMeshRenderer*> parts;
    go->GetComponentsInChildren(parts);
    // A single part is already one mesh, so there is nothing to merge.
    if (parts.size() < 2) return;

    // This pass only reads, so giving up on a second material leaves the scene unchanged.
    // Materials are compared by identity: two separate ones with equal settings count as
    // different. Empty slots are ignored.
    std::shared_ptr<eng::Material> material;
    for (eng::SkinnedMeshRenderer* r : parts)
        for (const auto& m : r->sharedMaterials()) {
            if (!m || m == material) continue;
            if (material) return;  // a second material: one mesh could not draw both
            material = m;
        }

    // Bones and mesh pieces are both appended in the order of parts, and shared bones are listed
    // again for each part. Parts with 20 and 30 bones put the second part's first bone at index
    // 20; reordering one list alone would break the match between vertices and bones.
    std::vector<eng::Handle<eng::Transform>> bones;
    std::vector<eng::CombineInstance> pieces;
    for (eng::SkinnedMeshRenderer* r : parts) {
        bones.insert(bones.end(), r->bones.begin(), r->bones.end());
        if (r->sharedMesh)
            for (int s = 0; s < r->sharedMesh->subMeshCount(); ++s)
                pieces.push_back({r->sharedMesh, s, glm::mat4(1.f)});
        // go's own renderer takes the merged mesh; switching go off would hide the result.
        if (r->gameObject() != go) r->gameObject()->SetActive(false);
    }

    // go's own renderer may be one of the parts, so it is overwritten only now that its mesh and
    // bones have been collected.
    auto* target = go->GetComponent<eng::SkinnedMeshRenderer>();
    if (!target) target = go->AddComponent<eng::SkinnedMeshRenderer>();
    auto mesh = eng::Mesh::Combine(pieces, true);
    mesh->name = go->name() + " (Combined)";
    target->sharedMesh = std::move(mesh);
    target->bones = std::move(bones);
    // Stays empty when no part had a material; otherwise it holds the one they share.
    std::vector<std::shared_ptr<eng::Material>> mats;
    if (material) mats.push_back(material);
    target->SetSharedMaterials(std::move(mats));
    // The merged mesh hangs on go itself, whatever root bones the parts used.
    target->rootBone = go->transform();
}

}  // namespace game
