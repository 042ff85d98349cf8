#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

class Canvas;
class CanvasDrawer;
class Graphic;
class GameObject;
class EventSystem;
class LayoutController;

// One raycast target under a screen point. Valid only until the hierarchy changes.
struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
    glm::vec2 localPoint{0.f};  // in the graphic's own rectangle space
};

// The UI module's per-engine state: the screen size the canvases fill, the enabled canvases, the
// draw and hit order, and the event system. Layouts are brought up to date and pointer input is
// dispatched in the UI events phase of each frame. It hears the engine's pointer (mouse and first
// finger) and claims the presses that land on a raycast target, so that they make no camera
// gestures; and it hands the renderer its canvases to draw.
class UISystem : public EngineSystem {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;
    // The current engine's UI system (made on first use).
    static UISystem& Get();

    void Tick(FramePhase phase) override;
    void OnSceneUnloading(Scene* scene) override;

    // Screen size in pixels; the window or the test sets it.
    glm::vec2 screenSize() const { return screen_; }
    void SetScreenSize(glm::vec2 size);

    // For world-space canvases: turns a screen point into a world ray. The default asks the main
    // camera; without a camera (or with an empty provider) world-space canvases take no input.
    using ScreenRayFn = std::function<bool(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir)>;
    void SetScreenRayProvider(ScreenRayFn fn) { screenRay_ = std::move(fn); }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled canvases, in registration order.
    std::vector<Canvas*> canvases() const;

    // Components that place elements by the screen's shape; run, parents first, by UpdateLayouts.
    void RegisterLayoutController(LayoutController* controller);
    void UnregisterLayoutController(LayoutController* controller);

    // Brings the layout of every enabled canvas up to date.
    void UpdateLayouts();
    // Active graphics of every enabled canvas in draw order, bottom first: world-space canvases
    // below overlay ones, then by sorting order, then hierarchy order (later siblings on top).
    void CollectDrawList(std::vector<Graphic*>& out);
    // Raycast targets under the screen point, topmost first. Skips graphics with raycastTarget
    // off, under a canvas group that does not block raycasts, or clipped away by a RectMask.
    void RaycastAll(glm::vec2 screen, std::vector<RaycastResult>& out);
    // The topmost raycast target's object, or nullptr.
    GameObject* Raycast(glm::vec2 screen);

    EventSystem& events() { return *events_; }
    CanvasDrawer& drawer() { return *drawer_; }

private:
    struct Unit;
    void BuildUnits(std::vector<Unit>& units);

    glm::vec2 screen_{1080.f, 1920.f};
    ScreenRayFn screenRay_;
    std::vector<Handle<Canvas>> canvases_;
    std::vector<Handle<LayoutController>> controllers_;
    std::vector<std::pair<int, LayoutController*>> controllerOrder_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<CanvasDrawer> drawer_;
};

}  // namespace eng
