/*
 * Converts between local and world placement and edits the object hierarchy. The local position,
 * rotation and scale are the stored truth; world values are worked out on each call by walking up
 * the parents, and world setters convert back to local ones. SetParent moves ownership between a
 * parent's child list and a scene's root list, and must keep the object's parent_ and the
 * transform's parent_ in step. The sibling methods work on whichever of those two lists holds the
 * object.
 */
#define GLM_ENABLE_EXPERIMENTAL
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// The rightmost factor acts first: scale, then rotation, then translation. With scale 2, no
// rotation and position x 5, the point x 1 lands on 2 + 5 = 7.
glm::mat4 Trs(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.f), s);
}
// Euler angles in degrees, applied z, then x, then y (as the scene files are written).
glm::quat FromEuler(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}
// Extracts in the same Y, X, Z order in which FromEuler multiplies, then reorders to x, y, z. The
// angles may differ from those once set while meaning the same rotation.
glm::vec3 ToEuler(const glm::quat& q) {
    float y, x, z;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    // Negative angles are shifted up by a turn, so -90 reads as 270.
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0.f) d[i] += 360.f;
    return d;
}
}  // namespace

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = Trs(localPosition, localRotation, localScale);
    // Recurses up to the root with nothing cached, so the cost grows with the depth of the
    // hierarchy.
    if (Transform* p = parent()) return p->localToWorldMatrix() * m;
    return m;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Needs a parent, which position() checks. The object's own rotation and scale do not move its
// origin, so the parent's matrix is enough.
glm::vec3 Transform::ChildPosition() const {
    return glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition, 1.f));
}

void Transform::SetChildPosition(const glm::vec3& world) {
    localPosition = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.f));
}

glm::quat Transform::rotation() const {
    if (Transform* p = parent()) return p->rotation() * localRotation;
    return localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent times local, so the local one is the parent's inverse times world.
    // Normalizing keeps rounding errors from building up over repeated sets.
    if (Transform* p = parent())
        localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        localRotation = glm::normalize(world);
}

glm::vec3 Transform::eulerAngles() const {
    return ToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
    SetRotation(FromEuler(d));
}
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    localRotation = FromEuler(d);
}

glm::vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale
    // the result is an approximation.
    if (Transform* p = parent()) return p->lossyScale() * localScale;
    return localScale;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at our own position gives no direction, so the rotation is kept. The limit is on
    // the squared length, which means a distance of about 0.000001.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // An up vector parallel to the view direction leaves the roll undefined. Looking straight up
    // with the default up gives a dot product of 1, so the z axis is used instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    SetRotation(glm::quatLookAtLH(dir, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const {
    return rotation() * d;
}
// Uses rotation alone, so the length of d is kept whatever the scale.
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    GameObject* np = newParent ? newParent->gameObject() : nullptr;
    if (np == go->parent_) return;
    // Walks from the new parent to its root; meeting go on the way would close a loop in the
    // hierarchy.
    for (GameObject* g = np; g; g = g->parent_) {
        if (g == go) {
            Log::Error("SetParent: an object cannot become a child of itself or of its descendants");
            return;
        }
    }
    // World placement and active state depend on the old parents, so they are read before any link
    // changes.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();
    const bool wasActive = go->activeInHierarchy();
    Scene* oldScene = go->scene();

    // Holds the object while it is in neither list, so that taking it out does not destroy it.
    std::unique_ptr<GameObject> owned;
    if (GameObject* op = go->parent_) {
        auto& sib = op->children_;
        for (auto it = sib.begin(); it != sib.end(); ++it) {
            if (it->get() == go) {
                owned = std::move(*it);
                sib.erase(it);
                break;
            }
        }
    } else if (oldScene) {
        owned = oldScene->ReleaseRoot(go);
    }
    if (!owned) return;
    go->parent_ = nullptr;
    go->scene_ = nullptr;
    parent_ = nullptr;
    if (np) {
        go->parent_ = np;
        parent_ = np->transform();
        np->children_.push_back(std::move(owned));
    } else {
        // Without a new parent the object becomes a root of the scene it was in, or of the active
        // scene if it had none.
        Scene* target = oldScene ? oldScene : Engine::Get().scenes().activeScene();
        target->AdoptRoot(std::move(owned));
    }
    // When the world placement is not kept, the local values stay as they are and now count from
    // the new parent.
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        if (Transform* p = parent()) {
            const glm::vec3 ps = p->lossyScale();
            // World scale 4 under a parent of scale 2 becomes local 2. An axis the parent scales
            // to zero cannot be divided, so it takes the world value.
            localScale = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                   ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localScale = ws;
        }
    }
    // Compared once the object is fully linked, so whatever reacts to the change sees the new
    // hierarchy.
    const bool nowActive = go->activeInHierarchy();
    if (wasActive != nowActive) go->SetActiveInHierarchyChanged(nowActive);
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children_.size());
}

Transform* Transform::GetChild(int index) const {
    const auto& ch = gameObject()->children_;
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return ch[static_cast<std::size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    const auto* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
    if (!list) return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* go = gameObject();
    auto* list = go->parent_ ? &go->parent_->children_ : (go->scene_ ? &go->scene_->roots_ : nullptr);
    if (!list) return;
    const int cur = GetSiblingIndex();
    auto owned = std::move((*list)[static_cast<std::size_t>(cur)]);
    list->erase(list->begin() + cur);
    // The size is already one smaller here: of three siblings two remain, and index 2 puts the
    // object last.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // Far beyond any real list, so the clamp turns it into the end.
    SetSiblingIndex(1 << 30);
}

// Matches one name per level and takes the first child that fits. An empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Skips the empty steps of leading, trailing or doubled slashes, so "A//B" finds the same
        // as "A/B".
        if (step.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& ch : cur->gameObject()->children_) {
            if (ch->name() == step) {
                next = ch->transform();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as a child of itself; a null ancestor gives false.
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace eng
