#pragma once
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "game/battle/IBuffable.h"
#include "game/battle/UnitRef.h"
#include "game/framework/UIMonoBase.h"

namespace eng {
class Camera;
class Image;
class Material;
class RectTransform;
class Text;
}  // namespace eng

namespace game {

// The floating bar and number that follow a unit on the screen. The fill and the trailing
// change of the fill go to the bar's own copy of its material ("_Fill", "_Delta"); the authored
// fill images show the same values.
class HealthBar : public UIMonoBase {
    ENG_COMPONENT(HealthBar)
public:
    enum class StateType { none = 0, show = 1, empty = 2 };

    StateType State = StateType::show;
    // Run once when the bar has emptied.
    std::function<void()> OnEmptyHandler;
    // The part of the bar placed on the screen.
    eng::Handle<eng::RectTransform> Root;
    // From the unit's position to the bar's anchor point.
    glm::vec3 WorldOffset{0.f};
    UnitRef<IBuffable> Target;
    // Shows the hit points.
    eng::Handle<eng::Text> text;
    float dampening = 5.f;
    float changeSpeed = 0.5f;
    std::shared_ptr<eng::Material> mat;
    float fillTarget = 0.5f;
    float delta = 0.f;
    bool useDamp = true;
    int DELTA = 0;
    int FILL = 0;
    std::string final;
    std::string unitAbbreviation;
    int curUnit = -1;
    bool isChangeUnit = false;
    eng::Handle<eng::Camera> _tempCamera;
    bool hasShotEmpty = false;
    // The images that draw the fill and the trailing part (optional).
    eng::Handle<eng::Image> fillImage;
    eng::Handle<eng::Image> deltaImage;

    static void Reflect(eng::Fields<HealthBar>& f);

    void Awake() override;
    void LateUpdate() override;

    // Back to showing a full bar (each time a bar is taken from its pool).
    void ResetBar();
    static float GetPercent(const IBuffable* target);
    void OnEmpty();
    // Every character but "." as a number sprite.
    static std::string GetCriticalText(const std::string& origin);

    void UpdatePosition();
    void UpdateText();
    void UpdateFill();
    // One frame of the bar (what LateUpdate runs).
    void Tick(float deltaTime);

private:
    void UpdateFill(float deltaTime);
};

}  // namespace game
