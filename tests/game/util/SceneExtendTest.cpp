/*
 * Exercises the scene and UI helpers on small object trees that the tests build themselves.
 * Changes of parent, layer, path or component can be read back at once, while destruction and
 * delayed reactivation show only after the engine has run on through Frames or RunSeconds. Where a
 * helper is given something it cannot use, the tests look at the returned null, at the logged
 * error line or at both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/util/ClickOutsideTriggerListener.h"
#include "game/util/DragTriggerListener.h"
#include "game/util/SceneExtend.h"
#include "game/util/SceneUIExtend.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using game::SceneExtend;

class SceneExtendTest : public testing_support::EngineTest {};

TEST_F(SceneExtendTest, SetLocalRTSParentsWithoutKeepingThePlacement) {
    auto* parent = GameObject::Create("Parent");
    // Moved and scaled, so a helper that kept the child's world placement would leave local values
    // other than the defaults and be caught.
    parent->transform()->localPosition = {5, 0, 0};
    parent->transform()->localScale = glm::vec3(3.f);
    auto* go = GameObject::Create("Go");
    go->transform()->localPosition = {1, 2, 3};
    go->transform()->SetLocalEulerAngles({0, 90, 0});
    go->transform()->localScale = glm::vec3(2.f);

    SceneExtend::SetLocalRTS(go, parent->transform());
    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->transform()->localPosition, glm::vec3(0.f));
    EXPECT_EQ(go->transform()->localRotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(go->transform()->localScale, glm::vec3(1.f));
    // Local zero puts the object exactly on its parent, whatever the parent's scale.
    EXPECT_EQ(go->transform()->position(), glm::vec3(5, 0, 0));

    // Both GameObject and Transform pointers are accepted, so the cast says which kind of null is
    // meant.
    SceneExtend::SetLocalRTS(static_cast<GameObject*>(nullptr), parent->transform());  // nothing to do
    // Unlike a null object, a null parent is a valid request: the object moves to the root and is
    // reset there.
    SceneExtend::SetLocalRTS(go->transform(), nullptr);
    EXPECT_EQ(go->transform()->parent(), nullptr);
    EXPECT_EQ(go->transform()->position(), glm::vec3(0.f));
}

TEST_F(SceneExtendTest, ChildrenAreListedInOrderAndRemovedAtTheEndOfTheFrame) {
    auto* root = GameObject::Create("Root");
    // Handles turn false once their object is destroyed, which the checks after the frame need;
    // raw pointers would dangle.
    std::vector<eng::Handle<GameObject>> kids;
    for (const char* n : {"A", "B", "C"}) kids.emplace_back(GameObject::Create(n, root->transform()));
    const auto children = SceneExtend::GetChildren(root->transform());
    ASSERT_EQ(children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(children[i], kids[i]->transform());
    EXPECT_EQ(SceneExtend::FindLastChild(root->transform()), kids[2]->transform());

    SceneExtend::RemoveAllChidren(root->transform());
    EXPECT_EQ(root->transform()->childCount(), 0) << "detached at once";
    EXPECT_TRUE(kids[0]) << "destroyed at the end of the frame";
    Frames(1);
    for (const auto& k : kids) EXPECT_FALSE(k);
    EXPECT_TRUE(SceneExtend::GetChildren(nullptr).empty());
}

TEST_F(SceneExtendTest, HexColourTextIsUpperCaseRRGGBBAAOfClampedRoundedChannels) {
    struct Case {
        glm::vec4 c;
        const char* hex;
    };
    // Channels are scaled by 255 and rounded: 0.5 gives 127.5, so 128 or 80 in hex, and 0.25 gives
    // 63.75, so 64 or 40. Cutting off would give 7F and 3F. 2 and -1 are clamped to FF and 00, and
    // 0.002 gives 0.51, which rounds up to 01.
    const Case cases[] = {
        {{1, 0, 0, 1}, "FF0000FF"},
        {{0.5f, 0.25f, 0.75f, 0}, "8040BF00"},
        {{2.f, -1.f, 0.999f, 0.002f}, "FF00FF01"},
        {{0.1f, 0.2f, 0.3f, 0.4f}, "1A334D66"},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneExtend::ToHexStringRGBA(c.c), c.hex);
}

TEST_F(SceneExtendTest, UiSettersUsedByBattleEffects) {
    auto* go = GameObject::Create("Bar");
    auto* rect = eng::RectTransform::Ensure(*go);
    // Three different angles, so a setter that disturbed x or y, or mixed up the axes, would show.
    rect->SetLocalEulerAngles({10, 20, 30});
    game::SceneUIExtend::setLocalRotationZ(rect, 75.f);
    const glm::vec3 e = rect->localEulerAngles();
    EXPECT_NEAR(e.x, 10.f, 1e-3f);
    EXPECT_NEAR(e.y, 20.f, 1e-3f);
    EXPECT_NEAR(e.z, 75.f, 1e-3f);

    auto* img = go->AddComponent<eng::Image>();
    img->color = {0.2f, 0.4f, 0.6f, 1.f};
    game::SceneUIExtend::SetAlpha(img, 0.25f);
    EXPECT_EQ(img->color, glm::vec4(0.2f, 0.4f, 0.6f, 0.25f));
}

TEST_F(SceneExtendTest, LayerReachesDescendantsOnlyWhenItChanges) {
    auto* root = GameObject::Create("Root");
    auto* child = GameObject::Create("Child", root->transform());
    auto* grandchild = GameObject::Create("Grand", child->transform());
    // A layer of its own shows whether a call got this far. Setting the root to the layer it
    // already has does not bring a descendant that differs back into line; only a real change
    // reaches down and overwrites it.
    grandchild->layer = 4;
    SceneExtend::SetLayer(root, 0);  // the root already is on 0: nothing below changes
    EXPECT_EQ(grandchild->layer, 4);
    SceneExtend::SetLayer(root, 5);
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(child->layer, 5);
    EXPECT_EQ(grandchild->layer, 5);
}

TEST_F(SceneExtendTest, PathsFindingAndAdding) {
    auto* root = GameObject::Create("Root");
    auto* panel = GameObject::Create("Panel", root->transform());
    auto* label = GameObject::Create("Label", panel->transform());
    // Without a second argument the path names every ancestor from the root. With one, that
    // ancestor is left out but the leading slash stays. GetObjByPath below gets its path relative
    // to the root and without that slash.
    EXPECT_EQ(SceneExtend::GetPath(label->transform()), "/Root/Panel/Label");
    EXPECT_EQ(SceneExtend::GetPath(label->transform(), root->transform()), "/Panel/Label");
    EXPECT_EQ(SceneExtend::GetObjByPath(root->transform(), "Panel/Label"), label);
    // Label is a grandchild: the search by name looks at direct children unless the third argument
    // sends it deeper.
    EXPECT_EQ(SceneExtend::GetObjByName(root->transform(), "Label"), nullptr);
    EXPECT_EQ(SceneExtend::GetObjByName(root->transform(), "Label", true), label);

    auto* listener = SceneExtend::GetDragListener(label);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(SceneExtend::GetDragListener(label), listener) << "added once";
    EXPECT_NE(SceneExtend::GetListener(label), nullptr);
    // Looked up by class name as text, the component is the one GetDragListener added, so both
    // ways share a single instance.
    EXPECT_EQ(SceneExtend::TryGetOrAddComponent(label, "DragTriggerListener"), listener);
    // Label has no Image yet, so this call takes the adding branch.
    EXPECT_NE(SceneExtend::TryGetOrAddComponent(label, "Image"), nullptr);

    // An unknown class name gives null, and the error line carries both that name and the
    // object's.
    EXPECT_EQ(SceneExtend::TryGetOrAddComponent(label, "NoSuchComponent"), nullptr);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "无法添加NoSuchComponent到Label上"));
    SceneExtend::SetSame(label->transform(), nullptr);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "Label赋值目标为空"));
}

TEST_F(SceneExtendTest, QuickReactiveComesBackAfterTheDelay) {
    auto* go = GameObject::Create("Blink");
    SceneExtend::QucikReactive(go, 0.5f);
    EXPECT_FALSE(go->activeSelf());
    // 0.4 seconds is short of the 0.5 asked for, and 0.2 more makes 0.6. The margin on both sides
    // keeps the length of a frame from deciding the result.
    engine().RunSeconds(0.4);
    EXPECT_FALSE(go->activeSelf());
    engine().RunSeconds(0.2);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
