/*
 * Keeps the enabled canvases and turns them into one ordered list that serves both drawing and hit
 * testing. BuildUnits groups graphics by sorting canvas and sorts the groups bottom to top;
 * CollectDrawList reads that result forwards and RaycastAll reads it backwards, so what is drawn
 * last is hit first. Each UI events phase updates layouts and then lets the event system process
 * the pointer samples fed to it. Canvases and layout controllers are held by handle, so a
 * destroyed one reads as null and is skipped or swept out.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLayout.h"

namespace eng {

// A canvas that sorts on its own, with the graphics it draws in hierarchy order.
struct UISystem::Unit {
    Canvas* canvas = nullptr;
    bool overlay = true;
    int order = 0;
    // Compared element by element, so {0, 2} sorts before {0, 2, 1}, and both before {0, 3}: a
    // parent, what is nested in it, then its next sibling.
    std::vector<int> path;  // scene, then sibling index at every level: hierarchy order
    std::vector<Graphic*> graphics;
};

UISystem::UISystem(Engine& engine)
    : events_(std::make_unique<EventSystem>()), drawer_(std::make_unique<CanvasDrawer>(*this)) {
    engine.AddToPhase(FramePhase::UIEvents, this);
    engine.System<RenderSystem>().AddUiSource(drawer_.get());
    // Returning false tells RaycastAll that there is no ray, and origin and dir are then left as
    // they were.
    screenRay_ = [](glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) {
        const Camera* cam = Camera::main();
        if (!cam) return false;
        const Ray r = cam->ScreenPointToRay(screen);
        origin = r.origin;
        dir = r.direction;
        return true;
    };
    // The hooks look the system up on every call: they outlive it in the input module.
    Input::SetPointerListener([](const PointerSample& s) {
        if (auto* ui = Engine::Get().FindSystem<UISystem>())
            ui->events().Feed({s.position, s.pressed, s.present, s.scroll, s.canceled});
    });
    // With no UI system or no target under the point the press stays unclaimed. FindSystem is used
    // so that a pointer query does not create the system.
    Input::SetPointerClaim([](glm::vec2 screen) {
        auto* ui = Engine::Get().FindSystem<UISystem>();
        return ui && ui->Raycast(screen) != nullptr;
    });
}

// The renderer holds a plain pointer to the drawer, so it must be withdrawn before drawer_ is
// freed. Either the engine or the render system may already be gone by then, hence both checks.
UISystem::~UISystem() {
    if (Engine::Exists())
        if (auto* rs = Engine::Get().FindSystem<RenderSystem>()) rs->RemoveUiSource(drawer_.get());
}

UISystem& UISystem::Get() {
    return Engine::Get().System<UISystem>();
}

void UISystem::Tick(FramePhase phase) {
    if (phase != FramePhase::UIEvents) return;
    // Layout comes first so that pointer input is tested against this frame's rectangles.
    UpdateLayouts();
    events_->Process(*this);
}

void UISystem::OnSceneUnloading(Scene*) {
    // Targets are handles and read empty once their objects go; drop dead canvases now.
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
}

void UISystem::SetScreenSize(glm::vec2 size) {
    // Written as !(x > 0) so that NaN is refused along with zero and negative sizes; isfinite then
    // refuses infinity. A refused size leaves the old one in place.
    if (!(size.x > 0.f) || !(size.y > 0.f) || !std::isfinite(size.x) || !std::isfinite(size.y)) {
        Log::Warning("[UI] ignored screen size " + std::to_string(size.x) + "x" + std::to_string(size.y));
        return;
    }
    screen_ = size;
    // Applied at once, so rectangles read right after this call already match the new size.
    UpdateLayouts();
}

// A canvas registered twice keeps its first place in the list. Null is ignored.
void UISystem::Register(Canvas* canvas) {
    if (!canvas) return;
    for (const auto& h : canvases_)
        if (h.Get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Handle<Canvas>& h) { return !h || h.Get() == canvas; });
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& h : canvases_)
        if (Canvas* c = h.Get()) out.push_back(c);
    return out;
}

void UISystem::RegisterLayoutController(LayoutController* controller) {
    if (!controller) return;
    for (const auto& h : controllers_)
        if (h.Get() == controller) return;
    controllers_.emplace_back(controller);
}

void UISystem::UnregisterLayoutController(LayoutController* controller) {
    std::erase_if(controllers_,
                  [controller](const Handle<LayoutController>& h) { return !h || h.Get() == controller; });
}

void UISystem::UpdateLayouts() {
    // Only root canvases start a layout pass, and they finish before any controller runs.
    for (const auto& h : canvases_) {
        Canvas* c = h.Get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (RectTransform* r = c->rectTransform()) {
            r->UpdateLayout();
            r->UpdateLayoutRecursive();
        }
    }
    if (controllers_.empty()) return;
    // Parents first: a child's placement depends on the size its parent was just given.
    controllerOrder_.clear();
    for (const auto& h : controllers_) {
        LayoutController* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        int depth = 0;
        // Depth is the number of ancestors: 0 for a scene root, 2 for its grandchild.
        for (GameObject* g = c->gameObject()->parentObject(); g; g = g->parentObject()) ++depth;
        controllerOrder_.emplace_back(depth, c);
    }
    // Stable, so controllers at the same depth run in the order they were registered.
    std::stable_sort(controllerOrder_.begin(), controllerOrder_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, c] : controllerOrder_) c->ApplyLayout();
}

namespace {

// Builds the sort key from the object upwards, then reverses it. An object with sibling index 1,
// under a root with index 0 in scene 2, collects 1, 0, 2 and returns {2, 0, 1}.
std::vector<int> HierarchyPath(GameObject* go) {
    std::vector<int> path;
    for (GameObject* g = go; g; g = g->parentObject()) path.push_back(g->transform()->GetSiblingIndex());
    int sceneIndex = 0;
    if (Scene* s = go->scene()) {
        const auto& scenes = Engine::Get().scenes().scenes();
        sceneIndex = static_cast<int>(scenes.size());  // the scene kept across loads comes last
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i].get() == s) sceneIndex = static_cast<int>(i);
    }
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}

// Appends graphics in draw order: the object's own components first, then its children in turn, so
// children cover their parent. Testing activeSelf is enough because the walk starts at an active
// canvas and stops at the first inactive object.
void CollectGraphics(GameObject* go, bool isUnitRoot, std::vector<Graphic*>& out) {
    if (!go->activeSelf()) return;
    // The starting canvas is itself a sorting root; without this exception it would be turned away
    // at once and its unit would stay empty.
    if (!isUnitRoot) {
        if (auto* c = go->GetComponent<Canvas>()) {
            if (!c->enabled()) return;       // a switched-off canvas hides what it holds
            if (c->isSortingRoot()) return;  // sorts on its own
        }
    }
    for (const auto& comp : go->components())
        if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) out.push_back(g);
    for (const auto& ch : go->children()) CollectGraphics(ch.get(), false, out);
}

// Where the pointer meets a rectangle, in its own space.
bool LocalPoint(RectTransform* rt, bool overlay, glm::vec2 screen, glm::vec3 origin, glm::vec3 dir,
                glm::vec2& local) {
    return overlay ? rt->ScreenPointToLocalPoint(screen, local) : rt->RayToLocalPoint(origin, dir, local);
}

// The point must lie inside each enabled mask from the object itself up to its topmost ancestor. A
// mask whose rectangle can't be resolved, or whose plane the pointer misses, counts as clipping
// the point away.
bool PassesMasks(GameObject* go, bool overlay, glm::vec2 screen, glm::vec3 origin, glm::vec3 dir) {
    for (GameObject* g = go; g; g = g->parentObject()) {
        auto* m = g->GetComponent<RectMask>();
        if (!m || !m->enabled()) continue;
        RectTransform* rt = m->rectTransform();
        glm::vec2 local;
        if (!rt || !LocalPoint(rt, overlay, screen, origin, dir, local) || !rt->rect().Contains(local))
            return false;
    }
    return true;
}

}  // namespace

void UISystem::BuildUnits(std::vector<Unit>& units) {
    units.clear();
    // After this sweep each handle is live, which is why the loop below uses c without a null
    // check.
    std::erase_if(canvases_, [](const Handle<Canvas>& h) { return !h; });
    for (const auto& h : canvases_) {
        Canvas* c = h.Get();
        if (!c->isActiveAndEnabled() || !c->isSortingRoot()) continue;
        Unit u;
        u.canvas = c;
        // A nested canvas draws in the space of its root.
        u.overlay = c->rootCanvas()->renderMode == Canvas::RenderMode::ScreenSpaceOverlay;
        u.order = c->sortingOrder;
        u.path = HierarchyPath(c->gameObject());
        CollectGraphics(c->gameObject(), true, u.graphics);
        units.push_back(std::move(u));
    }
    // Overlay mode outranks sortingOrder: a world-space canvas with order 100 still draws under an
    // overlay with order 0. The path only decides between equal orders.
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.overlay != b.overlay) return !a.overlay;  // world space first: overlays draw over it
        if (a.order != b.order) return a.order < b.order;
        return a.path < b.path;
    });
}

void UISystem::CollectDrawList(std::vector<Graphic*>& out) {
    out.clear();
    std::vector<Unit> units;
    BuildUnits(units);
    for (const Unit& u : units) out.insert(out.end(), u.graphics.begin(), u.graphics.end());
}

void UISystem::RaycastAll(glm::vec2 screen, std::vector<RaycastResult>& out) {
    out.clear();
    std::vector<Unit> units;
    BuildUnits(units);
    glm::vec3 origin(0.f);
    glm::vec3 dir(0.f, 0.f, 1.f);
    // Asked once per raycast. Without a ray, world-space units are skipped but overlays can still
    // be hit.
    const bool haveRay = screenRay_ && screenRay_(screen, origin, dir);
    for (auto u = units.rbegin(); u != units.rend(); ++u) {
        if (!u->overlay && !haveRay) continue;
        for (auto it = u->graphics.rbegin(); it != u->graphics.rend(); ++it) {
            Graphic* g = *it;
            if (!g->raycastTarget) continue;
            RectTransform* rt = g->rectTransform();
            glm::vec2 local;
            if (!rt || !LocalPoint(rt, u->overlay, screen, origin, dir, local)) continue;
            // The cheap rectangle test runs before the graphic's own test and the walks up the
            // hierarchy for groups and masks.
            if (!rt->rect().Contains(local) || !g->IsRaycastLocationValid(local)) continue;
            if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
            if (!PassesMasks(g->gameObject(), u->overlay, screen, origin, dir)) continue;
            out.push_back({g, g->gameObject(), u->canvas, local});
        }
    }
}

GameObject* UISystem::Raycast(glm::vec2 screen) {
    std::vector<RaycastResult> hits;
    RaycastAll(screen, hits);
    // The hits are topmost first, so the front one is the target.
    return hits.empty() ? nullptr : hits.front().gameObject;
}

}  // namespace eng
