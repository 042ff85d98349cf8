#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace eng {

class JsonRef;
class PrefabContext;
class RectTransform;

// The root of a tree of UI elements. A root screen-overlay canvas covers the screen and draws
// above everything else; a world-space canvas is placed like any scene object. Canvases with a
// higher sorting order draw (and are hit) above those with a lower one; a canvas nested in another
// shares its parent's order unless it overrides the sorting.
class Canvas : public Component {
    ENG_COMPONENT(Canvas)
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;

    static void Reflect(auto& f) {
        f.Add("renderMode", &Canvas::renderMode)
            .Add("sortingOrder", &Canvas::sortingOrder)
            .Add("overrideSorting", &Canvas::overrideSorting);
    }

    // No enabled canvas above it in the hierarchy.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The canvas whose sorting order this one draws with: itself when it is a root or overrides
    // the sorting, else the nearest such canvas above it.
    Canvas* sortingCanvas();
    bool isSortingRoot() const { return overrideSorting || isRootCanvas(); }

    // Screen pixels per canvas unit: the scaler's factor when the object carries one.
    float scaleFactor() const;
    RectTransform* rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Reads "ScreenSpaceOverlay" / "WorldSpace" or the number.
bool ReadField(const JsonRef& v, Canvas::RenderMode& out, PrefabContext& ctx);

// Scales a canvas so that a layout made for the reference resolution fits the screen.
class CanvasScaler : public Component {
    ENG_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    // MatchWidthOrHeight blends by matchWidthOrHeight. Expand scales so that the whole reference
    // rectangle fits the screen (the canvas is at least that large both ways); Shrink so that the
    // screen fits inside it. With a square reference, Expand matches the screen's short side,
    // whichever way the screen is turned.
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float constantScaleFactor = 1.f;
    glm::vec2 referenceResolution{1080.f, 1920.f};
    // 0 matches the width, 1 the height, between them a blend (in log space).
    float matchWidthOrHeight = 0.f;

    static void Reflect(auto& f) {
        f.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Add("scaleFactor", &CanvasScaler::constantScaleFactor)
            .Add("referenceResolution", &CanvasScaler::referenceResolution)
            .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
            .Add("screenMatchMode", &CanvasScaler::screenMatchMode);
    }

    // The factor for a screen of this size; 1 when the settings or the screen make no sense.
    float ScaleFor(glm::vec2 screen) const;

private:
    mutable bool warned_ = false;
};

// Reads "MatchWidthOrHeight" / "Expand" / "Shrink" or the number.
bool ReadField(const JsonRef& v, CanvasScaler::ScreenMatchMode& out, PrefabContext& ctx);

}  // namespace eng
