#pragma once
// Conveniences on UI widgets and rectangle transforms: texts, placement, fitting a rectangle
// around its content, and animated shader effects on images.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {
class Button;
class Canvas;
class GameObject;
class Graphic;
class Image;
class ScrollListAdapter;
class ScrollRect;
class Transform;
}  // namespace eng

namespace game {

class SceneUIExtend {
public:
    // What a rectangle sizes itself to along an axis.
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    // --- texts ---
    // Sets the text after turning its bracket markup into rich-text tags; nothing for no widget.
    static void SetTxt(eng::Text* text, std::string_view str);
    // The same on the first text below the button.
    static void setText(eng::Button* button, std::string_view str);
    static void SetTextAlignment(eng::Text* text, eng::Text::Alignment alignment);
    // str as it fits on one line of the label's size within width: whole when it fits, else the
    // most characters that leave room for the suffix, then the suffix. The text is measured as
    // written (markup counts as characters). Nothing is trimmed without a label.
    static std::string getTrimText(eng::Text* text, std::string_view str, float width,
                                   std::string_view suffix = "...");
    // How many characters of the label its rectangle shows now (wrapped at its width; lines that
    // do not fit its height whole are cut unless it lets them overflow). 0 without a label.
    static int GetcharacterCountVisible(eng::Text* text);
    // The label's height wrapped at its rectangle's width, measured now rather than at the next
    // layout. 0 without a label.
    static float ForceGetPreferredHeight(eng::Text* text);

    // --- placement ---
    static eng::RectTransform* GetRectTrans(eng::GameObject* go);
    static void SetAlpha(eng::Graphic* graphic, float a);
    static void setLocalRotationX(eng::RectTransform* rect, float x);
    static void setLocalRotationY(eng::RectTransform* rect, float y);
    static void setLocalRotationZ(eng::RectTransform* rect, float z);
    static void SetAnchoredPositionX(eng::RectTransform* rect, float x);
    static void SetAnchoredPositionY(eng::RectTransform* rect, float y);
    static void SetAnchoredWidth(eng::RectTransform* rect, float width);    // size delta x
    static void SetAnchoredHeight(eng::RectTransform* rect, float height);  // size delta y
    // The preferred height of the object's layout element, added when it has none.
    static void SetLayoutElementHeight(eng::GameObject* go, float height);
    // The preferred width and height the element asks for (its layout element, text or image).
    static glm::vec2 GetPreferredSize(eng::RectTransform* rect);
    // Sizes the rectangle along the axis to its minimum or preferred size, keeping its anchors.
    static void HandleSelfFittingAlongAxis(eng::RectTransform* rect, eng::RectTransform::Axis axis,
                                           FitMode fit);
    // Switches the object off and on again at once (its components see a fresh enable).
    static void QucikReEnable(eng::GameObject* go);
    // Puts the rectangle's pivot under the pointer.
    static void FollowInputPosition(eng::RectTransform* rect);
    // Where the transform is, in the canvas' own space.
    static glm::vec3 TransformToCanvasLocalPosition(eng::Transform* current, eng::Canvas* canvas);
    // Where current is, in target's own space.
    static glm::vec3 TransformLocalPositionToTargetLocalPosition(eng::Transform* current,
                                                                 eng::Transform* target);
    // The local position that puts self at the world position.
    static glm::vec3 TransformPositionToSelfLocalposition(eng::Transform* self,
                                                          const glm::vec3& worldPosition);
    // The anchored position of the point `pivot` (0..1 across the rectangle) instead of the
    // rectangle's own pivot, and the setter that moves the rectangle so that point lands there.
    static glm::vec2 getAnchoredPositionByCustomPivot(eng::RectTransform* rect, glm::vec2 pivot);
    static void setAnchoredPositionByCustomPivot(eng::RectTransform* rect, glm::vec2 pivot,
                                                 glm::vec2 anchoredPosition);
    static glm::vec3 getCustomPivotLocalPosition(eng::RectTransform* rect, glm::vec2 pivot);
    // Sets the list's position to from, then animates it to to (1 top, 0 bottom).
    static eng::Tween DOVerticalNormalizedPosition(eng::ScrollListAdapter* list, float from, float to,
                                                   float duration);
    // The same on a scroll rectangle: horizontally 0 is the left end and 1 the right one,
    // vertically 1 the top and 0 the bottom.
    static eng::Tween DOHorizontalNormalizedPosition(eng::ScrollRect* scroll, float from, float to,
                                                     float duration);
    static eng::Tween DOVerticalNormalizedPosition(eng::ScrollRect* scroll, float from, float to,
                                                   float duration);

    // --- content bounds and fitting ---
    // The box in rect's own space around the world corners of rect (considerSelf) and of every
    // rectangle below it (considerChildren); objects not active in the hierarchy count only with
    // considerInactive. Empty at the origin when there is no corner.
    static eng::Bounds CalculateRelativeRectTransformBounds(eng::RectTransform* rect, bool considerSelf,
                                                            bool considerInactive, bool considerChildren);
    // Moves and sizes rect around its descendants with the margin on each side; the direct
    // children stay where they are in the world.
    static void FitBounds(eng::RectTransform* rect, bool considerInactive, glm::vec2 margin);
    static void FitBounds(eng::RectTransform* rect, bool considerInactive, float left, float right, float up,
                          float down);
    // After delay seconds of game time (at once for 0 or less).
    static eng::Task<void> FitBounds(eng::Handle<eng::RectTransform> rect, bool considerInactive,
                                     glm::vec2 margin, float delay);
    // After the ends of `frames` frames, when the layout has settled.
    static eng::Task<void> FitBoundsCor(eng::Handle<eng::RectTransform> rect, bool considerInactive,
                                        float left, float right, float up, float down, int frames);
    // Only the height: the descendants' height + margin.
    static void FitHeight(eng::RectTransform* rect, bool considerInactive, float margin);
    static eng::Task<void> FitHeightCor(eng::Handle<eng::RectTransform> rect, bool considerInactive,
                                        float margin, int frames);

    // --- image effects on a pooled material ---
    // Disturbance that fades out over dur seconds; the image then goes back to its default
    // material and the material back to the pool.
    static eng::Tween NoiseEffect(eng::Image* image, float dur, float _ScanLinePercent, float _ScanLineJitter,
                                  float _VerticalJump, float _VerticalJumpSpeed, float _HorizontalShake,
                                  float _ColorDriftX, float _ColorDriftY);
    // "_MosaicSize" from `from` to `to` over dur seconds; back to the default material at the end
    // only when to is 0 (a mosaic left in place keeps its material).
    static eng::Tween MosaicEffect(eng::Image* image, float dur, float from, float to);
    // On the image's own material; an image on the shared default material is left alone.
    static void SetMosaic(eng::Image* image, float size);
};

}  // namespace game
