/*
 * Resets a transform in world or local terms. The parent variants attach first and reset second,
 * so the reset has the last word on the pose under the new parent.
 */
#include "game/util/SceneHelper.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace game {

void SceneHelper::ResetRTS(eng::Transform* tr) {
    if (!tr) return;
    tr->SetPosition(glm::vec3(0.f));
    tr->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    // Only the local scale is set, so a scaled parent still shows in the world size.
    tr->localScale = glm::vec3(1.f);
}

void SceneHelper::ResetLocalRTS(eng::Transform* tr) {
    if (!tr) return;
    tr->localPosition = glm::vec3(0.f);
    tr->localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    tr->localScale = glm::vec3(1.f);
}

void SceneHelper::ResetParentAndRTS(eng::Transform* tr, eng::Transform* parent) {
    if (!tr) return;
    tr->SetParent(parent, false);
    ResetRTS(tr);
}

void SceneHelper::ResetParentAndLocalRTS(eng::Transform* tr, eng::Transform* parent) {
    if (!tr) return;
    tr->SetParent(parent, false);
    ResetLocalRTS(tr);
}

}  // namespace game
