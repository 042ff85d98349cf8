/*
 * Queues pointer samples and replays them once per frame as handler calls on the objects under the
 * pointer. Each sample updates hover first, then handles press, drag, release and scroll in that
 * order, with data_ carrying the press and drag targets from one sample to the next. Events go to
 * the nearest object at or above the hit with an active handler of the right kind. Handlers can
 * destroy objects at any point, so targets are kept as handles and read again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

template <class H>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The object at or above `start` that has an active handler of the kind.
template <class H>
GameObject* FindHandler(GameObject* start) {
    for (GameObject* g = start; g; g = g->parentObject())
        if (HasHandler<H>(g)) return g;
    return nullptr;
}

// Calls every active handler of the kind on the object. Handlers may add, remove or destroy
// components, so the targets are gathered first and checked again before each call.
template <class H, class F>
bool Execute(GameObject* go, F&& call) {
    if (!go) return false;
    // The first eight targets fit on the stack, so the usual call allocates nothing; further ones
    // go to the vector and run afterwards, keeping component order.
    Handle<Component> targets[8];
    std::vector<Handle<Component>> more;
    std::size_t n = 0;
    for (const auto& c : go->components()) {
        if (!dynamic_cast<H*>(c.get()) || !c->isActiveAndEnabled()) continue;
        if (n < 8)
            targets[n++] = c.get();
        else
            more.emplace_back(c.get());
    }
    auto run = [&call](const Handle<Component>& h) {
        // An earlier handler may have destroyed or disabled this one since it was gathered.
        Component* c = h.Get();
        if (!c || !c->isActiveAndEnabled()) return;
        // A throwing handler is logged and the rest still run, so the press and drag bookkeeping
        // in the callers completes.
        try {
            call(*dynamic_cast<H*>(c));
        } catch (const std::exception& e) {
            Log::Error(std::string("[UI] pointer handler failed on ") + std::string(c->TypeName()) + ": " +
                       e.what());
        }
    };
    for (std::size_t i = 0; i < n; ++i) run(targets[i]);
    for (const auto& h : more) run(h);
    return n > 0;
}

template <class H, class F>
void ExecuteHierarchy(GameObject* start, F&& call) {
    if (GameObject* g = FindHandler<H>(start)) Execute<H>(g, call);
}

bool Contains(const std::vector<Handle<GameObject>>& list, const Handle<GameObject>& h) {
    for (const auto& x : list)
        if (x.SameTarget(h)) return true;
    return false;
}

}  // namespace

EventSystem& EventSystem::Current() {
    return UISystem::Get().events();
}

void EventSystem::Feed(const PointerState& state) {
    // Bounded if nobody ticks: plain moves fold into the last sample.
    if (queue_.size() >= 256 && queue_.back().pressed == state.pressed &&
        queue_.back().present == state.present) {
        // Position is simply replaced, but wheel movement adds up, or folded samples would lose
        // scrolling. A change of pressed or present is still appended past the limit, so no click
        // is lost.
        const glm::vec2 scroll = queue_.back().scrollDelta + state.scrollDelta;
        queue_.back() = state;
        queue_.back().scrollDelta = scroll;
        return;
    }
    queue_.push_back(state);
}

void EventSystem::Reset() {
    queue_.clear();
    last_ = PointerState{glm::vec2(0.f), false, false, glm::vec2(0.f)};
    data_ = PointerEventData{};
    hovered_.clear();
}

void EventSystem::Process(UISystem& ui) {
    if (queue_.empty()) {
        // Replays the last sample as not fresh, which zeroes its movement and scroll so that
        // neither is applied twice.
        if (last_.present || last_.pressed)
            ProcessSample(ui, last_, false);
        else if (!hovered_.empty())
            UpdateHover(nullptr);
        return;
    }
    // The queue is moved out first, so samples fed by a handler wait for the next call instead of
    // changing the list being iterated.
    auto samples = std::move(queue_);
    queue_.clear();
    for (const PointerState& s : samples) ProcessSample(ui, s, true);
}

void EventSystem::ProcessSample(UISystem& ui, const PointerState& s, bool fresh) {
    // Press and release are found by comparing with the state already processed, so repeated
    // samples with the button held trigger neither.
    const bool wasPressed = data_.pressed;
    const bool down = s.pressed && !wasPressed;
    const bool up = !s.pressed && wasPressed;
    const bool hadPosition = last_.present || last_.pressed;
    // A pointer that has just appeared has no earlier position to measure from, so its first
    // sample reports no movement.
    data_.delta = fresh && hadPosition ? s.position - last_.position : glm::vec2(0.f);
    data_.position = s.position;
    data_.scrollDelta = fresh ? s.scrollDelta : glm::vec2(0.f);
    if (fresh) last_ = s;

    // Handlers may destroy objects on the spot: the hit is re-read through its handle after each.
    const Handle<GameObject> hit((s.present || s.pressed || up) ? ui.Raycast(s.position) : nullptr);
    data_.pointerCurrentRaycast = hit;
    if (s.present) UpdateHover(hit.Get());

    if (down) {
        data_.pressed = true;
        data_.eligibleForClick = true;
        data_.dragging = false;
        data_.useDragThreshold = true;
        data_.delta = glm::vec2(0.f);
        data_.pressPosition = s.position;
        data_.pointerPressRaycast = hit;
        // The press goes to the down handler, or failing one to the click handler.
        GameObject* downObj = FindHandler<IPointerDownHandler>(hit.Get());
        const Handle<GameObject> downH(downObj);
        if (downObj)
            Execute<IPointerDownHandler>(downObj, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
        // The down handler may have destroyed its object, so the press is read back through the
        // handle; it is then null and no click follows.
        data_.pointerPress = downObj ? downH.Get() : FindHandler<IPointerClickHandler>(hit.Get());
        GameObject* drag = FindHandler<IDragHandler>(hit.Get());
        data_.pointerDrag = drag;
        if (drag)
            Execute<IInitializePotentialDragHandler>(
                drag, [this](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
    }

    // The releasing sample takes part too, so a quick drag whose movement arrives only with the
    // release still begins and moves before it ends.
    if (wasPressed || down) {
        if (GameObject* drag = data_.pointerDrag.Get()) {
            if (!data_.dragging) {
                const glm::vec2 moved = s.position - data_.pressPosition;
                // Compares squared lengths. With a threshold of 10, a move of (6, 8) gives 100 and
                // starts the drag, while (5, 8) gives 89 and does not.
                if (!data_.useDragThreshold || glm::dot(moved, moved) >= dragThreshold * dragThreshold) {
                    Execute<IBeginDragHandler>(drag, [this](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
                    data_.dragging = true;
                }
            }
            if (data_.dragging) {
                // A drag taken by another object than the pressed one ends that press without a click.
                GameObject* press = data_.pointerPress.Get();
                if (press && press != data_.pointerDrag.Get()) {
                    Execute<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
                    data_.eligibleForClick = false;
                    // Cleared because the up event has just been sent; otherwise Release would
                    // send it a second time.
                    data_.pointerPress.Reset();
                }
                if (data_.delta != glm::vec2(0.f))
                    if (GameObject* d = data_.pointerDrag.Get())
                        Execute<IDragHandler>(d, [this](IDragHandler& h) { h.OnDrag(data_); });
            }
        }
    }

    if (up) {
        if (s.canceled) data_.eligibleForClick = false;
        Release(hit);
    }
    // Runs after the release, so a lifted finger gets its up and click before the exit events.
    if (!s.present) UpdateHover(nullptr);

    if (data_.scrollDelta != glm::vec2(0.f))
        if (GameObject* h = hit.Get())
            ExecuteHierarchy<IScrollHandler>(h, [this](IScrollHandler& x) { x.OnScroll(data_); });
}

void EventSystem::Release(const Handle<GameObject>& hit) {
    data_.pressed = false;
    GameObject* press = data_.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // Read again, since the up handler may have destroyed the pressed object. A click also
    // requires that the release hit resolves to the same click handler as the press.
    press = data_.pointerPress.Get();
    if (press && data_.eligibleForClick && press == FindHandler<IPointerClickHandler>(hit.Get()))
        Execute<IPointerClickHandler>(press, [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
        if (GameObject* h = hit.Get())
            ExecuteHierarchy<IDropHandler>(h, [this](IDropHandler& x) { x.OnDrop(data_); });
    data_.eligibleForClick = false;
    data_.pointerPress.Reset();
    // The drop has gone out before this, with pointerDrag still set, so drop handlers can see what
    // was dragged. The drag state is cleared only once OnEndDrag has run.
    if (data_.dragging)
        if (GameObject* d = data_.pointerDrag.Get())
            Execute<IEndDragHandler>(d, [this](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.dragging = false;
    data_.pointerDrag.Reset();
}

void EventSystem::UpdateHover(GameObject* target) {
    // A destroyed target also reads as null, so a null target counts as unchanged only when
    // hovered_ is empty; otherwise surviving ancestors would miss their exit.
    if (target == data_.pointerEnter.Get() && (target || hovered_.empty())) return;
    std::vector<Handle<GameObject>> chain;
    for (GameObject* g = target; g; g = g->parentObject()) chain.emplace_back(g);
    const auto old = std::move(hovered_);
    hovered_ = chain;
    data_.pointerEnter = target;
    // Only the difference between the chains gets events: moving between two buttons of one panel
    // exits the first and enters the second, and the panel hears nothing. Exits precede enters,
    // and both run from the deepest object upward.
    for (const auto& h : old)
        if (!Contains(chain, h))
            if (GameObject* g = h.Get())
                Execute<IPointerExitHandler>(g, [this](IPointerExitHandler& x) { x.OnPointerExit(data_); });
    for (const auto& h : chain)
        if (!Contains(old, h))
            if (GameObject* g = h.Get())
                Execute<IPointerEnterHandler>(g,
                                              [this](IPointerEnterHandler& x) { x.OnPointerEnter(data_); });
}

}  // namespace eng
