#pragma once
// Small operations on scene objects. FuncUtil is a namespace so that the serialisation helpers
// can join it from their own files.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/async/Task.h"
#include "engine/core/Object.h"

namespace eng {
class GameObject;
class RectTransform;
class Sprite;
class Transform;
}  // namespace eng

namespace game::FuncUtil {

// Same place on the ground: squared distance in the x-z plane below 0.1, height ignored.
inline bool Check2DArrival(const glm::vec3& ls, const glm::vec3& rs) {
    const float dx = ls.x - rs.x;
    const float dz = ls.z - rs.z;
    return dx * dx + dz * dz < 0.1f;
}

// Destroys the object of every entry, last to first, then empties the list. Entries whose
// object is already gone are skipped.
void DestroyTransformList(std::vector<eng::Handle<eng::Transform>>& list);
void DestroyObjectList(std::vector<eng::Handle<eng::GameObject>>& list);

// First transform called childName in a depth-first, pre-order walk of parent's subtree,
// parent itself first; nullptr when there is none.
eng::Transform* FindChild(eng::Transform* parent, std::string_view childName);

// Turns off pointer hit-testing on every UI graphic in the subtree (inactive ones too), so that
// it no longer takes clicks meant for what lies beneath it.
void DisableRaycastTarget(eng::Transform* transform);

// Moves ui down in world y by what the safe area takes off the screen height.
void SetSafeArea(eng::RectTransform& ui, float screenHeight, float safeAreaHeight);

// Anchors (0,0)-(1,1), no size delta, no offset: the element fills its parent. The transform
// form does nothing for a transform that is not a UI rectangle.
void StretchOutLine(eng::RectTransform& rect);
void StretchOutLine(eng::Transform& transform);

// Three debug lines of colour col through center, along x, y and z, each from
// center + axis * length to center - axis * length, for duration game seconds, hidden behind what
// is nearer the camera.
void DrawCross(const glm::vec3& center, const glm::vec4& col, float length, float duration);

// A routine (start it with StartRoutine): at the end of the frame, once everything is drawn, it
// copies the screen into a texture and hands onCapture a sprite of the whole screen, pivot in the
// middle, 100 pixels per unit. Where there is nothing to read (headless) it logs why and hands
// onCapture null.
eng::Task<void> CaptureScreenshot2(std::function<void(std::shared_ptr<eng::Sprite>)> onCapture);

}  // namespace game::FuncUtil
