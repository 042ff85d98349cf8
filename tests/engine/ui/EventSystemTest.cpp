/*
 * Feeds synthetic pointer input to small trees of canvases and boxes and checks which object each
 * event reaches. Input calls such as Hover, Press and Release are followed by Frames, during which
 * recorder components append to one shared log that the event tests compare with an exact
 * sequence. The log is emptied before each test and by hand between phases, so that a phase sees
 * its own events alone. Hit tests skip the input and ask for the topmost object at a point
 * directly. The tests of buttons, canvas groups and click listeners look at counters, selection
 * states and effective alpha instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

using eng::GameObject;
using eng::PointerEventData;

// Shared by all recorders, so entries keep the call order across objects: a test can tell that one
// object's exit came before another's enter.
std::vector<std::string> g_events;

// Writes every pointer event it receives as "<object>.<event>".
class PointerRecorder : public eng::Component,
                        public eng::IPointerEnterHandler,
                        public eng::IPointerExitHandler,
                        public eng::IPointerDownHandler,
                        public eng::IPointerUpHandler,
                        public eng::IPointerClickHandler,
                        public eng::IBeginDragHandler,
                        public eng::IDragHandler,
                        public eng::IEndDragHandler,
                        public eng::IDropHandler {
    ENG_COMPONENT(PointerRecorder)
public:
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    // Logs the vertical delta cut to an integer, so a move from y 55 to y 80 gives "drag25".
    // Horizontal movement leaves no trace.
    void OnDrag(PointerEventData& e) override { Add("drag" + std::to_string(static_cast<int>(e.delta.y))); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }

private:
    // The name is all that identifies the receiver, so recorded objects in one test need distinct
    // names.
    void Add(const std::string& what) { g_events.push_back(gameObject()->name() + "." + what); }
};

// Drags only (a list under a row's button).
class DragOnly : public eng::Component,
                 public eng::IBeginDragHandler,
                 public eng::IDragHandler,
                 public eng::IEndDragHandler {
    ENG_COMPONENT(DragOnly)
public:
    // Logs under the fixed name "list" whatever its object is called. With no down, up or click
    // handler here, a press inside the list can go to a row's button while the drag comes to this
    // object.
    void OnBeginDrag(PointerEventData&) override { g_events.push_back("list.begin"); }
    void OnDrag(PointerEventData&) override { g_events.push_back("list.drag"); }
    void OnEndDrag(PointerEventData&) override { g_events.push_back("list.end"); }
};

class EventSystemTest : public ui_test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The global log outlives a test, so entries left by the previous one would otherwise show
        // up in the next.
        g_events.clear();
    }
    // The Image is the graphic that a raycast can hit; a plain MakeBox object groups or clips its
    // children without taking the pointer itself.
    GameObject* ImageBox(const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size) {
        auto* go = MakeBox(name, parent, pos, size);
        go->AddComponent<eng::Image>();
        return go;
    }
    // A miss becomes "-", so hits and misses compare as strings and a failure prints the name that
    // was found.
    std::string HitName(glm::vec2 p) {
        GameObject* g = ui().Raycast(p);
        return g ? g->name() : "-";
    }
};

TEST_F(EventSystemTest, HitTestPicksTheTopmostTargetThatTakesThePointer) {
    auto* low = MakeCanvas("Low", 0);
    auto* high = MakeCanvas("High", 5);
    ImageBox("LowImage", low, {0, 0}, {400, 400});
    auto* highImage = ImageBox("HighImage", high, {0, 0}, {200, 200});
    const glm::vec2 p{100, 100};

    EXPECT_EQ(HitName(p), "HighImage");  // higher sorting order, although made later or earlier
    // (300, 300) is past HighImage's 200 but inside LowImage's 400; (700, 700) is outside both.
    EXPECT_EQ(HitName({300, 300}), "LowImage");
    EXPECT_EQ(HitName({700, 700}), "-");
    // The new order counts at the very next raycast, with no frame in between.
    high->GetComponent<eng::Canvas>()->sortingOrder = -1;
    EXPECT_EQ(HitName(p), "LowImage");
    // Put back, since the checks below need High's children above LowImage.
    high->GetComponent<eng::Canvas>()->sortingOrder = 5;

    // Inside one canvas, children draw over their parent and later siblings over earlier ones.
    auto* first = ImageBox("First", highImage, {0, 0}, {100, 100});
    // Second covers 50 to 150 on both axes, First 0 to 100 and Inner 0 to 60. All three overlap at
    // (55, 55), where Second wins as the later sibling although Inner is nested deeper.
    auto* second = ImageBox("Second", highImage, {50, 50}, {100, 100});
    auto* inner = ImageBox("Inner", first, {0, 0}, {60, 60});
    EXPECT_EQ(HitName({55, 55}), "Second");
    EXPECT_EQ(HitName({20, 20}), "Inner");
    // x 80 is past Inner's 60 and y 20 is short of Second's 50, which leaves First.
    EXPECT_EQ(HitName({80, 20}), "First");
    std::vector<eng::RaycastResult> all;
    // Lists everything under the point from top to bottom, across canvases.
    ui().RaycastAll({55, 55}, all);
    std::vector<std::string> names;
    for (const auto& r : all) names.push_back(r.gameObject->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Second", "Inner", "First", "HighImage", "LowImage"}));
    // Second now comes before First, so First's whole subtree, Inner included, draws over it.
    second->transform()->SetSiblingIndex(0);
    EXPECT_EQ(HitName({55, 55}), "Inner");

    // What lets the pointer through to what lies beneath.
    struct Step {
        const char* what;
        // undo has to bring back what apply changed, because the steps run one after another on
        // the same objects.
        std::function<void()> apply, undo;
    };
    auto* innerImage = inner->GetComponent<eng::Image>();
    const Step steps[] = {
        {"raycast target off", [&] { innerImage->raycastTarget = false; },
         [&] { innerImage->raycastTarget = true; }},
        {"inactive object", [&] { inner->SetActive(false); }, [&] { inner->SetActive(true); }},
        {"disabled graphic", [&] { innerImage->SetEnabled(false); }, [&] { innerImage->SetEnabled(true); }},
        {"group not blocking", [&] { inner->AddComponent<eng::CanvasGroup>()->blocksRaycasts = false; },
         [&] { eng::Engine::Get().DestroyImmediate(inner->GetComponent<eng::CanvasGroup>()); }},
        {"clipped by a mask",
         [&] {
             // Frame ends at 10, so (20, 20) is outside the mask though still within Inner. As a
             // child of the later sibling Inner would be on top there; the clipping alone lets the
             // point fall to First.
             auto* frame = MakeBox("Frame", highImage, {0, 0}, {10, 10});
             frame->AddComponent<eng::RectMask>();
             inner->transform()->SetParent(frame->transform(), true);
         },
         [&] { inner->transform()->SetParent(first->transform(), true); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // An assertion that stops the test: if an undo had failed, the remaining steps would start
        // from the wrong state and prove nothing.
        ASSERT_EQ(HitName({20, 20}), "Inner");
        s.apply();
        EXPECT_EQ(HitName({20, 20}), "First");
        s.undo();
    }
    // Inside the mask it is still hit.
    EXPECT_EQ(HitName({5, 5}), "Inner");

    // A switched-off canvas takes nothing.
    high->GetComponent<eng::Canvas>()->SetEnabled(false);
    EXPECT_EQ(HitName(p), "LowImage");
}

TEST_F(EventSystemTest, OverlaysSitAboveWorldCanvasesAndNestedCanvasesCanSortOnTheirOwn) {
    // A world-space canvas 10 units in front of a camera looking along +z, one unit per pixel.
    auto* world = MakeCanvas("World", 100);
    world->GetComponent<eng::Canvas>()->renderMode = eng::Canvas::RenderMode::WorldSpace;
    Rect(world)->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f}, {1000.f, 2000.f});
    world->transform()->localPosition.z = 10.f;
    ImageBox("WorldImage", world, {0, 0}, {300, 300});
    auto* overlay = MakeCanvas("Overlay", -5);
    auto* panel = ImageBox("Panel", overlay, {0, 0}, {200, 200});
    auto* nested = ImageBox("Nested", panel, {0, 0}, {100, 100});
    ImageBox("Sibling", overlay, {0, 0}, {150, 150});

    // Without a way to turn the pointer into a ray, world-space canvases take no input.
    EXPECT_EQ(HitName({250, 250}), "-");
    ui().SetScreenRayProvider([](glm::vec2 p, glm::vec3& origin, glm::vec3& dir) {
        // Parallel rays: pixel (250, 250) starts at (250, 250, 0) and meets the canvas plane at z
        // 10, inside the 300 by 300 WorldImage.
        origin = glm::vec3(p, 0.f);
        dir = glm::vec3(0.f, 0.f, 1.f);
        return true;
    });
    EXPECT_EQ(HitName({250, 250}), "WorldImage");
    // (170, 170) is past Sibling's 150 but inside both Panel's 200 and WorldImage's 300.
    EXPECT_EQ(HitName({170, 170}), "Panel");  // overlay over world, whatever the orders
    EXPECT_EQ(HitName({50, 50}), "Sibling");

    auto* sub = nested->AddComponent<eng::Canvas>();
    EXPECT_EQ(HitName({50, 50}), "Sibling");  // a nested canvas draws in its parent's order...
    sub->overrideSorting = true;
    // 1 is above Overlay's -5, which lifts Nested over Sibling, its parent's later sibling.
    sub->sortingOrder = 1;
    EXPECT_EQ(HitName({50, 50}), "Nested");  // ...unless it sorts on its own

    std::vector<eng::Graphic*> draw;
    // The draw list runs from back to front, the reverse of a raycast, and has to agree with the
    // hits above: the world canvas, the overlay in tree order, then Nested on its own order.
    ui().CollectDrawList(draw);
    std::vector<std::string> names;
    for (auto* g : draw) names.push_back(g->gameObject()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"WorldImage", "Panel", "Sibling", "Nested"}));
}

TEST_F(EventSystemTest, PointerEventsReachTheHandlersInOrder) {
    auto* canvas = MakeCanvas("Canvas");
    auto* panel = ImageBox("Panel", canvas, {0, 0}, {400, 400});
    auto* item = ImageBox("Item", panel, {100, 100}, {100, 100});
    panel->AddComponent<PointerRecorder>();
    item->AddComponent<PointerRecorder>();
    // The recorders handle drags too. This threshold keeps the later move from (150, 150) to (50,
    // 50), about 141 pixels, from adding begin, drag and end entries.
    events().dragThreshold = 1e6f;  // presses only here

    Hover({50, 50});
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.enter"}));
    g_events.clear();
    // Entering the child keeps the pointer inside the parent; down/up/click go to the deepest
    // object with a handler only.
    Hover({150, 150});
    // Press and release are fed with no frame between them, yet both must arrive, in order, within
    // the one frame that follows.
    Press({150, 150});
    Release({150, 150});
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Item.enter", "Item.down", "Item.up", "Item.click"}));
    g_events.clear();

    // Press on the item, release on the panel: up to the pressed object, no click anywhere.
    Press({150, 150});
    Frames(1);
    // The pointer moves before the button goes up, so exit precedes up. Panel gets no enter, as it
    // held the pointer all along.
    Release({50, 50});
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Item.down", "Item.exit", "Item.up"}));
    g_events.clear();

    // An object switched off under the pointer gets no exit; its parent keeps the pointer.
    Hover({150, 150});
    Frames(1);
    // Drops the Item.enter just logged, so that the check after the deactivation starts from an
    // empty log.
    g_events.clear();
    item->SetActive(false);
    // No new input is fed: the frame itself has to notice that the hovered object is gone.
    Frames(1);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(events().hoveredObject(), panel);

    // The finger lifts: the pointer leaves everything.
    events().Feed({{150, 150}, false, false, {}});
    // The position still lies over Panel, so its exit comes from the lifted finger and not from
    // movement.
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Panel.exit"}));
    EXPECT_FALSE(events().IsPointerOverUI());
}

TEST_F(EventSystemTest, DragBeginsPastTheThresholdAndEndsWithADrop) {
    auto* canvas = MakeCanvas("Canvas");
    auto* source = ImageBox("Source", canvas, {0, 0}, {100, 100});
    auto* target = ImageBox("Target", canvas, {0, 300}, {100, 100});
    source->AddComponent<PointerRecorder>();
    target->AddComponent<PointerRecorder>();

    Press({50, 50});
    Move({50, 55});  // under the 10-pixel threshold
    Frames(1);
    // No hover was fed first: the press itself brings the pointer in, so enter comes before down.
    EXPECT_EQ(g_events, (std::vector<std::string>{"Source.enter", "Source.down"}));
    g_events.clear();
    // 30 pixels from the press point, so the drag begins. Its first delta is 80 - 55 = 25, counted
    // from the last move and not from the press.
    Move({50, 80});
    Frames(1);
    Move({50, 350});
    Release({50, 350});
    Frames(1);
    // The last move updates the hover first; then Source, which keeps the drag even over Target,
    // gets 350 - 80 = 270. On release the pressed object gets up, the object under the pointer
    // gets drop, and end closes the drag. No click follows.
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"Source.begin", "Source.drag25", "Source.exit", "Target.enter",
                                        "Source.drag270", "Source.up", "Target.drop", "Source.end"}));
}

TEST_F(EventSystemTest, ADragTakenByAnotherObjectCancelsTheButtonPress) {
    auto* canvas = MakeCanvas("Canvas");
    auto* list = ImageBox("List", canvas, {0, 0}, {500, 500});
    list->AddComponent<DragOnly>();
    auto* row = ImageBox("Row", list, {0, 0}, {500, 100});
    auto* button = row->AddComponent<eng::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Press({50, 50});
    Frames(1);
    // The button holds the press although List is the drag handler: the two targets are found
    // separately.
    EXPECT_TRUE(button->isPressed());
    // 40 pixels are enough to start a drag but stay on the row, so it is the list's drag that
    // cancels the click, not leaving the button.
    Move({50, 90});
    Release({50, 90});
    Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(g_events, (std::vector<std::string>{"list.begin", "list.drag", "list.end"}));

    // The cancelled press must not block the next one.
    Tap({50, 50});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenInteractable) {
    auto* canvas = MakeCanvas("Canvas");
    auto* go = ImageBox("Button", canvas, {0, 0}, {200, 100});
    auto* button = go->AddComponent<eng::Button>();
    // A caption over the button that does not take the pointer, and an icon that does but has
    // no handler: both leave the click to the button.
    auto* caption = MakeBox("Caption", go, {0, 0}, {200, 100});
    caption->AddComponent<eng::Text>()->raycastTarget = false;
    ImageBox("Icon", go, {150, 0}, {50, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Tap({20, 20});
    // This point is on Icon, which has no handler, so the click goes up to its parent. The tap
    // before it reached the button's own image through the caption.
    Tap({170, 20});
    EXPECT_EQ(clicks, 2);

    // Pressed while held over it, highlighted once the press ends with the pointer still there.
    Press({20, 20});
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), eng::Selectable::SelectionState::Pressed);
    // Nothing here takes drags, so even this long move keeps the press alive; the button only
    // stops looking pressed until the pointer returns.
    Move({300, 300});
    Frames(1);
    EXPECT_FALSE(button->isPressed());
    Move({20, 20});
    Frames(1);
    EXPECT_TRUE(button->isPressed());
    Release({20, 20});
    Frames(1);
    EXPECT_EQ(button->currentSelectionState(), eng::Selectable::SelectionState::Highlighted);
    // Leaving and coming back before the release doesn't cost the click.
    EXPECT_EQ(clicks, 3);

    button->interactable = false;
    Tap({20, 20});
    // A press made from code obeys interactable just as a tap does; the count of 3 checked below
    // covers both, and the tap under the group as well.
    button->Press();
    EXPECT_EQ(button->currentSelectionState(), eng::Selectable::SelectionState::Disabled);
    button->interactable = true;
    // The group sits on an ancestor, so it can block the button while the button's own flag is
    // true.
    auto* group = canvas->AddComponent<eng::CanvasGroup>();
    group->interactable = false;
    Tap({20, 20});
    EXPECT_EQ(clicks, 3);
    group->interactable = true;
    Tap({20, 20});
    EXPECT_EQ(clicks, 4);
}

TEST_F(EventSystemTest, CanvasGroupsNestUpToOneThatIgnoresItsParents) {
    auto* canvas = MakeCanvas("Canvas");
    auto* outer = MakeBox("Outer", canvas, {0, 0}, {100, 100});
    auto* inner = MakeBox("Inner", outer, {0, 0}, {100, 100});
    auto* leaf = ImageBox("Leaf", inner, {0, 0}, {100, 100});
    leaf->GetComponent<eng::Image>()->color.a = 0.5f;
    auto* a = outer->AddComponent<eng::CanvasGroup>();
    auto* b = inner->AddComponent<eng::CanvasGroup>();
    a->alpha = 0.5f;
    b->alpha = 0.4f;
    a->interactable = false;
    // 0.5 of the image, 0.4 of Inner and 0.5 of Outer multiply to 0.1. One refusing group up the
    // tree is enough to block interaction.
    EXPECT_FLOAT_EQ(leaf->GetComponent<eng::Image>()->EffectiveAlpha(), 0.1f);
    EXPECT_FALSE(eng::CanvasGroup::AllowsInteraction(leaf));
    b->ignoreParentGroups = true;
    // Inner now ends the walk upwards: 0.5 * 0.4 = 0.2, and Outer's refusal no longer counts.
    EXPECT_FLOAT_EQ(leaf->GetComponent<eng::Image>()->EffectiveAlpha(), 0.2f);
    EXPECT_TRUE(eng::CanvasGroup::AllowsInteraction(leaf));
    b->SetEnabled(false);  // a switched-off group says nothing
    // Inner's alpha and its ignoreParentGroups lapse together, so Outer is back: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(leaf->GetComponent<eng::Image>()->EffectiveAlpha(), 0.25f);
    EXPECT_FALSE(eng::CanvasGroup::AllowsInteraction(leaf));
}

// Gives member-function listeners an owner that can be destroyed, which a plain lambda doesn't
// have.
class Counter : public eng::Component {
    ENG_COMPONENT(Counter)
public:
    int hits = 0;
    void Hit() { ++hits; }
};

TEST_F(EventSystemTest, ClickListenersCanBeRemovedAndDieWithTheirObject) {
    auto* canvas = MakeCanvas("Canvas");
    auto* button = ImageBox("Button", canvas, {0, 0}, {100, 100})->AddComponent<eng::Button>();
    auto* a = GameObject::Create("A")->AddComponent<Counter>();
    auto* b = GameObject::Create("B")->AddComponent<Counter>();
    int plain = 0;
    // The id is kept because a lambda can't be named again for removal; member listeners are found
    // by object and method.
    const eng::ListenerId id = button->onClick.AddListener([&] { ++plain; });
    button->onClick.AddListener(a, &Counter::Hit);
    button->onClick.AddListener(b, &Counter::Hit);
    // The exception must stay inside Press(): it turns into the logged error, and the three other
    // listeners still run.
    button->onClick.AddListener([] { throw std::runtime_error("boom"); });
    button->Press();
    EXPECT_EQ(plain + a->hits + b->hits, 3);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "[UI] event listener failed: boom"));

    EXPECT_TRUE(button->onClick.RemoveListener(id));
    EXPECT_TRUE(button->onClick.RemoveListener(a, &Counter::Hit));
    EXPECT_FALSE(button->onClick.RemoveListener(a, &Counter::Hit));
    // From here on b dangles, so the checks below read plain and a alone.
    eng::Engine::Get().DestroyImmediate(b->gameObject());
    button->Press();  // b is gone: its listener is skipped, not called on freed memory
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(a->hits, 1);
}

}  // namespace
