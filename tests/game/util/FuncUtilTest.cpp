#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/util/FuncUtil.h"
#include "tests/support/EngineFixture.h"

namespace {

std::vector<std::string> g_destroyed;

class DestroyRecorder : public eng::Component {
    ENG_COMPONENT(DestroyRecorder)
public:
    void OnDestroy() override { g_destroyed.push_back(gameObject()->name()); }
};

class FuncUtilTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_destroyed.clear();
    }
    eng::GameObject* Make(const std::string& name, eng::Transform* parent = nullptr) {
        auto* go = eng::GameObject::Create(name, parent);
        go->AddComponent<DestroyRecorder>();
        return go;
    }
};

TEST_F(FuncUtilTest, FindChildSearchesDepthFirstParentFirst) {
    auto* root = eng::GameObject::Create("Root");
    auto* a = eng::GameObject::Create("A", root->transform());
    auto* deep = eng::GameObject::Create("TopUI", eng::GameObject::Create("A1", a->transform())->transform());
    auto* b = eng::GameObject::Create("TopUI", root->transform());  // shallower, but after A's subtree
    (void)b;

    EXPECT_EQ(game::FuncUtil::FindChild(root->transform(), "Root"), root->transform());
    EXPECT_EQ(game::FuncUtil::FindChild(root->transform(), "TopUI"), deep->transform());
    EXPECT_EQ(game::FuncUtil::FindChild(root->transform(), "Missing"), nullptr);
    EXPECT_EQ(game::FuncUtil::FindChild(nullptr, "Root"), nullptr);
}

TEST_F(FuncUtilTest, DestroyListsLastToFirstAndEmptyThem) {
    std::vector<eng::Handle<eng::Transform>> places;
    for (const char* n : {"P0", "P1", "P2"}) places.push_back(Make(n)->transform());
    auto* gone = Make("Gone");
    places.insert(places.begin() + 1, gone->transform());
    eng::Destroy(gone);
    Frames(1);
    g_destroyed.clear();

    std::vector<eng::Handle<eng::Transform>> kept = places;
    game::FuncUtil::DestroyTransformList(places);
    EXPECT_TRUE(places.empty());
    Frames(1);
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"P2", "P1", "P0"}));
    for (const auto& h : kept) EXPECT_FALSE(h);

    std::vector<eng::Handle<eng::GameObject>> objects = {Make("O0"), Make("O1")};
    game::FuncUtil::DestroyObjectList(objects);
    EXPECT_TRUE(objects.empty());
    Frames(1);
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"P2", "P1", "P0", "O1", "O0"}));

    std::vector<eng::Handle<eng::GameObject>> none;
    game::FuncUtil::DestroyObjectList(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FuncUtilTest, RectangleHelpers) {
    auto* go = eng::GameObject::Create("TopUI");
    auto* rect = eng::RectTransform::Ensure(*go);
    rect->SetPosition({10, 500, 3});
    game::FuncUtil::SetSafeArea(*rect, 1920, 1840);
    EXPECT_EQ(rect->position(), glm::vec3(10, 420, 3));

    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchoredPosition({4, 4});
    eng::Transform& asTransform = *rect;
    game::FuncUtil::StretchOutLine(asTransform);
    EXPECT_EQ(rect->anchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(rect->anchorMax(), glm::vec2(1, 1));
    EXPECT_EQ(rect->sizeDelta(), glm::vec2(0, 0));
    EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0, 0));

    auto* plain = eng::GameObject::Create("Plain");
    game::FuncUtil::StretchOutLine(*plain->transform());  // not a UI rectangle: nothing to do
    EXPECT_EQ(plain->transform()->position(), glm::vec3(0));
}

}  // namespace
