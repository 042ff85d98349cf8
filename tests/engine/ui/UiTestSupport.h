#pragma once
// Building blocks of the UI tests: a screen of known size, canvases and rectangles made in code,
// and pointer input fed straight to the event system.
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/support/EngineFixture.h"

namespace ui_test {

struct Placement {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 pos{0.f};
    glm::vec2 size{100.f};
};

class UiTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ui().SetScreenSize({1000.f, 2000.f});
    }

    eng::UISystem& ui() { return eng::UISystem::Get(); }
    eng::EventSystem& events() { return ui().events(); }

    // A root overlay canvas covering the 1000x2000 screen, one canvas unit per pixel.
    eng::GameObject* MakeCanvas(const std::string& name, int order = 0) {
        auto* go = eng::GameObject::Create(name);
        go->AddComponent<eng::Canvas>()->sortingOrder = order;
        return go;
    }

    static eng::RectTransform* Rect(eng::GameObject* go) {
        return dynamic_cast<eng::RectTransform*>(go->transform());
    }

    eng::GameObject* MakeRect(const std::string& name, eng::GameObject* parent, const Placement& s) {
        auto* go = eng::GameObject::Create(name, parent->transform());
        eng::RectTransform* r = eng::RectTransform::Ensure(*go);
        r->SetPlacement(s.anchorMin, s.anchorMax, s.pivot, s.pos, s.size);
        return go;
    }

    // A rectangle with its lower-left corner at `pos` in the parent (anchored lower left).
    eng::GameObject* MakeBox(const std::string& name, eng::GameObject* parent, glm::vec2 pos,
                             glm::vec2 size) {
        return MakeRect(name, parent, {{0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, pos, size});
    }

    void Press(glm::vec2 p) { events().Feed({p, true, true, {}}); }
    void Move(glm::vec2 p) { events().Feed({p, true, true, {}}); }  // held down
    void Hover(glm::vec2 p) { events().Feed({p, false, true, {}}); }
    void Release(glm::vec2 p) { events().Feed({p, false, true, {}}); }
    void Tap(glm::vec2 p) {
        Press(p);
        Release(p);
        Frames(1);
    }
};

}  // namespace ui_test
