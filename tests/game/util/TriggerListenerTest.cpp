/*
 * Drives UI behaviours on one popup element and checks what they report or change. Pointer
 * positions go in through the event system, while the outside-click tests inject button presses
 * separately, and a frame then lets the components react. The colour flash and the particle pull
 * need no pointer and are judged by their state after a number of frames. Input has to be supplied
 * before the frame that should see it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/util/ClickOutsideTriggerListener.h"
#include "game/util/ColorAnimate.h"
#include "game/util/DragTriggerListener.h"
#include "game/util/ParticleMoveToTarget.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;

class UiBehaviourTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::UISystem::Get().SetScreenSize({1000.f, 1000.f});
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        // The element covers (100,100)..(300,300) of the screen.
        element = GameObject::Create("Popup", canvas->transform());
        eng::RectTransform::Ensure(*element)->SetPlacement({0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
        // The colour flash test fetches this same Image and gives it a material.
        element->AddComponent<eng::Image>();
    }
    eng::EventSystem& events() { return eng::UISystem::Get().events(); }
    // The second field is the button state. It stays false here, whereas the drag test passes true
    // while it holds the button.
    void Hover(glm::vec2 p) { events().Feed({p, false, true, {}}); }

    GameObject* canvas = nullptr;
    GameObject* element = nullptr;
};

class ClickOutsideTest : public UiBehaviourTest {
protected:
    void SetUp() override {
        UiBehaviourTest::SetUp();
        listener = element->AddComponent<game::ClickOutsideTriggerListener>();
    }
    // One frame of input: the pointer hovering at p (over or beside the element) and the primary
    // button pressed, released or both.
    void Step(glm::vec2 p, bool press, bool release) {
        // The event system only learns the position; the button goes through the injector. Both
        // are given before the frame runs, so the listener meets them together.
        Hover(p);
        if (press) eng::InputInjector::MouseButtonDown(0);
        if (release) eng::InputInjector::MouseButtonUp(0);
        Frames(1);
    }
    game::ClickOutsideTriggerListener* listener = nullptr;
    int clicks = 0;
    // The first point is the centre of the element, the second lies well beyond its upper-right
    // corner at (300, 300).
    const glm::vec2 inside{200, 200}, outside{600, 600};
};

TEST_F(ClickOutsideTest, WithoutACallbackNothingHappens) {
    Step(outside, true, false);
    Step(outside, false, true);
    EXPECT_FALSE(listener->pointerInside());
}

// The listener remembers whether the pointer has entered and reports a press when it has not. A
// release clears that memory even if the pointer stays over the element, and only a new enter sets
// it again. The steps go through these states in order, and each relies on what the step before
// left behind.
TEST_F(ClickOutsideTest, PressesCountAsOutsideUnlessThePointerEnteredSinceTheLastRelease) {
    listener->SetOnClickOutside([this] { ++clicks; });
    Step(outside, true, false);
    EXPECT_EQ(clicks, 1) << "a press beside the element";
    Step(outside, false, true);

    // Hovering takes a frame of its own, so the enter is known before the press arrives.
    Step(inside, false, false);
    EXPECT_TRUE(listener->pointerInside());
    Step(inside, true, false);
    Step(inside, false, true);
    EXPECT_EQ(clicks, 1) << "a press over the element";
    EXPECT_FALSE(listener->pointerInside()) << "the release forgets the pointer";
    // The pointer has not moved since the release, so no new enter has occurred and this press is
    // reported although it lies over the element.
    Step(inside, true, false);
    EXPECT_EQ(clicks, 2) << "the next press counts as outside until the pointer enters again";
    Step(inside, false, true);

    // Moving out first is what makes the following step a fresh enter.
    Step(outside, false, false);
    Step(inside, false, false);  // enters again
    // Press and release arrive together, so the press must be judged before the release clears the
    // memory; otherwise the count would become 3.
    Step(inside, true, true);    // a quick tap within one frame
    EXPECT_EQ(clicks, 2) << "a tap over the element";

    Step(outside, false, false);
    Step(inside, false, false);
    listener->SetOnClickOutside([this] { clicks += 10; });  // a new callback forgets the pointer
    Step(inside, true, false);
    // 2 + 10 = 12 means one call of the new callback and none of the old one, which would have
    // added 1.
    EXPECT_EQ(clicks, 12);
}

TEST_F(UiBehaviourTest, DragListenerHandsEveryDragEventToItsCallback) {
    auto* drag = element->AddComponent<game::DragTriggerListener>();
    std::vector<std::string> seen;
    // The press position is recorded, not the current one: the drag begins after the move to 180
    // but still reports 150.
    drag->onBenginDrag = [&](eng::PointerEventData& e) {
        seen.push_back("begin@" + std::to_string(int(e.pressPosition.x)));
    };
    drag->onDrag = [&](eng::PointerEventData& e) {
        seen.push_back("drag+" + std::to_string(int(e.delta.x)));
    };
    drag->onDrop = [&](eng::PointerEventData&) { seen.push_back("drop"); };
    drag->onEndDrag = [&](eng::PointerEventData&) { seen.push_back("end"); };

    events().Feed({{150, 150}, true, true, {}});
    Frames(1);
    events().Feed({{180, 150}, true, true, {}});
    Frames(1);
    events().Feed({{180, 150}, false, true, {}});
    Frames(1);
    // The move from 150 to 180 gives the delta of 30, and the drop has to come before the end.
    EXPECT_EQ(seen, (std::vector<std::string>{"begin@150", "drag+30", "drop", "end"}));

    // Callbacks left unset are skipped.
    drag->onDrag = nullptr;
    drag->onDrop = nullptr;
    seen.clear();
    // All three pointer states are fed before a single frame, and begin and end must both still be
    // reported.
    events().Feed({{150, 150}, true, true, {}});
    events().Feed({{190, 150}, true, true, {}});
    events().Feed({{190, 150}, false, true, {}});
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin@150", "end"}));
}

TEST_F(UiBehaviourTest, ColorFlashRestartsFromWhiteWhenEnabledAgain) {
    auto shared = std::make_shared<eng::Material>("UI/Default");
    auto* img = element->GetComponent<eng::Image>();
    img->material = shared;
    auto* flash = element->AddComponent<game::ColorAnimate>();
    EXPECT_EQ(flash->Emmision, glm::vec4(1.f));
    Frames(4);
    // Kept for comparison after the restart: the same four frames from white must give exactly
    // this colour again.
    const glm::vec4 afterFour = flash->Emmision;
    EXPECT_LT(afterFour.r, 1.f);
    EXPECT_GT(afterFour.r, 0.f);
    EXPECT_EQ(afterFour.a, 1.f);
    ASSERT_NE(img->material, shared) << "the graphic flashes on its own copy";
    EXPECT_EQ(img->material->GetColor("_Color"), afterFour);
    // The colour is written only to the copy, so other graphics using the shared material keep
    // their look.
    EXPECT_FALSE(shared->HasProperty("_Color"));

    // An equal count after disabling and enabling means one tween ended and one began. A leftover
    // tween would raise it by one and compete for the same colour.
    const int tweensBefore = eng::tween::ActiveCount();
    flash->SetEnabled(false);
    flash->SetEnabled(true);
    EXPECT_EQ(flash->Emmision, glm::vec4(1.f));
    EXPECT_EQ(eng::tween::ActiveCount(), tweensBefore) << "the old flash is killed, not left running";
    Frames(4);
    EXPECT_EQ(flash->Emmision, afterFour) << "the same flash again from the start";

    engine().RunSeconds(0.3);
    // The flash runs from white to black with alpha held at 1, and must finish exactly on the end
    // value.
    EXPECT_EQ(flash->Emmision, glm::vec4(0.f, 0.f, 0.f, 1.f));
    EXPECT_FALSE(flash->flashing());
    EXPECT_EQ(img->material->GetColor("_Color"), glm::vec4(0.f, 0.f, 0.f, 1.f));
}

TEST_F(UiBehaviourTest, ParticlesArePulledAShareOfTheWayToTheTargetEachFrame) {
    auto* target = eng::RectTransform::Ensure(*GameObject::Create("Counter", canvas->transform()));
    target->SetPlacement({0, 0}, {0, 0}, {0.5f, 0.5f}, {800, 900}, {50, 50});
    const glm::vec3 goal = target->position();
    struct Case {
        float speed;
        float remaining;  // share of each particle's offset left after one frame
    };
    // The share left is 1 minus the speed, with the speed limited to 0..1. At 0.25 the offset
    // (100, 0, 0) becomes (75, 0, 0). At 7 an unlimited pull would overshoot to (-600, 0, 0), but
    // the particle must stop on the target.
    for (const Case c : {Case{1.f, 0.f}, Case{0.f, 1.f}, Case{0.25f, 0.75f}, Case{7.f, 0.f}}) {
        SCOPED_TRACE(c.speed);
        auto* go = GameObject::Create("Coins");
        auto* ps = go->AddComponent<eng::ParticleSystem>();
        // Playing on awake, emission and gravity are switched off so that the pull alone accounts
        // for the three particles' movement.
        ps->playOnAwake = false;
        ps->emissionEnabled = false;
        ps->gravityModifier = 0.f;
        auto* pull = go->AddComponent<game::ParticleMoveToTarget>();
        pull->speed = c.speed;
        pull->Play(target);
        ASSERT_TRUE(ps->isPlaying());
        EXPECT_EQ(ps->simulationSpace, eng::ParticleSimulationSpace::Custom);
        // Offsets from the target, in its space.
        const std::vector<glm::vec3> offsets = {{100, 0, 0}, {-40, 30, 0}, {5, -300, 2}};
        std::vector<eng::Particle> particles(offsets.size());
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            particles[i].position = offsets[i];
            // A minute of lifetime keeps the particles alive through the frame, so the count and
            // the indices still match the offsets.
            particles[i].remainingLifetime = particles[i].startLifetime = 60.f;
        }
        ps->SetParticles(particles);
        Frames(1);
        ASSERT_EQ(ps->particleCount(), 3);
        const glm::mat4 toWorld = ps->SimulationToWorld();
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            const glm::vec3 p = ps->particles()[i].position;
            // The target is the origin of the simulation space, so a position there is directly
            // the remaining offset.
            EXPECT_NEAR(glm::length(p - offsets[i] * c.remaining), 0.f, 1e-3f) << i;
            // The same point taken to world space must lie around the target's position, which
            // proves that the custom space is really placed on it.
            const glm::vec3 world(toWorld * glm::vec4(p, 1.f));
            EXPECT_NEAR(glm::length(world - (goal + offsets[i] * c.remaining)), 0.f, 1e-3f) << i;
        }
        eng::Engine::Get().DestroyImmediate(go);
    }
}

}  // namespace
