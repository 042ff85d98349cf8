/*
 * Runs the FuncUtil helpers against an engine with no window: child search, bulk destruction,
 * rectangle setup, debug crosses and the screenshot coroutine. Destruction, the ageing of lines
 * and the capture wait for a frame, so the tests step the engine with Frames(n) before they read
 * the result. The order of destruction is read from a list at namespace scope that a small
 * recording component appends to. The fixture empties that list before each test, so one test
 * cannot see another's names.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "game/util/FuncUtil.h"
#include "tests/support/EngineFixture.h"

namespace {

// Names in the order their objects were destroyed. It outlives the fixture, so it has to be
// cleared before a test relies on its contents.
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
    // Objects made here leave their name in g_destroyed; those made with GameObject::Create
    // directly leave no trace there.
    eng::GameObject* Make(const std::string& name, eng::Transform* parent = nullptr) {
        auto* go = eng::GameObject::Create(name, parent);
        go->AddComponent<DestroyRecorder>();
        return go;
    }
};

TEST_F(FuncUtilTest, FindChildSearchesDepthFirstParentFirst) {
    auto* root = eng::GameObject::Create("Root");
    auto* a = eng::GameObject::Create("A", root->transform());
    // Two objects are named TopUI. This one is three levels down inside A's subtree, the other
    // hangs directly under Root but after A. A breadth-first search would return the other one, so
    // the pair tells the two orders apart.
    auto* deep = eng::GameObject::Create("TopUI", eng::GameObject::Create("A1", a->transform())->transform());
    auto* b = eng::GameObject::Create("TopUI", root->transform());  // shallower, but after A's subtree
    (void)b;

    // The search begins with the given transform itself, so a root can match its own name.
    EXPECT_EQ(game::FuncUtil::FindChild(root->transform(), "Root"), root->transform());
    EXPECT_EQ(game::FuncUtil::FindChild(root->transform(), "TopUI"), deep->transform());
    EXPECT_EQ(game::FuncUtil::FindChild(root->transform(), "Missing"), nullptr);
    EXPECT_EQ(game::FuncUtil::FindChild(nullptr, "Root"), nullptr);
}

TEST_F(FuncUtilTest, DestroyListsLastToFirstAndEmptyThem) {
    std::vector<eng::Handle<eng::Transform>> places;
    for (const char* n : {"P0", "P1", "P2"}) places.push_back(Make(n)->transform());
    auto* gone = Make("Gone");
    // The list becomes P0, Gone, P1, P2. After the frame the second handle is dead, and the helper
    // has to step over it.
    places.insert(places.begin() + 1, gone->transform());
    eng::Destroy(gone);
    Frames(1);
    // Gone has recorded its own name by now, which would otherwise stand first in the order
    // expected below.
    g_destroyed.clear();

    // The helper empties the list it is given, so only this copy can show that the handles went
    // dead.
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
    // The record was not cleared in between: the first three names are still there and the new
    // ones follow.
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"P2", "P1", "P0", "O1", "O0"}));

    std::vector<eng::Handle<eng::GameObject>> none;
    game::FuncUtil::DestroyObjectList(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(FuncUtilTest, RectangleHelpers) {
    auto* go = eng::GameObject::Create("TopUI");
    auto* rect = eng::RectTransform::Ensure(*go);
    rect->SetPosition({10, 500, 3});
    // Only y moves: 500 - 420 = 80, which equals 1920 - 1840.
    game::FuncUtil::SetSafeArea(*rect, 1920, 1840);
    EXPECT_EQ(rect->position(), glm::vec3(10, 420, 3));

    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchoredPosition({4, 4});
    // Passed as the base type, so the helper has to find out for itself that it holds a rectangle.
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

TEST_F(FuncUtilTest, DrawCrossPutsThreeAxisLinesThatLastTheirTime) {
    const eng::DebugLines& lines = eng::RenderSystem::Get().debugLines();
    const glm::vec4 col(1.f, 0.5f, 0.f, 1.f);
    game::FuncUtil::DrawCross({1.f, 2.f, 3.f}, col, 0.5f, 1.f);
    ASSERT_EQ(lines.size(), 3u);
    // A line runs from centre plus size to centre minus size on its axis. With x = 1 and size 0.5
    // the ends are 1.5 and 0.5, so the size is half the line's length.
    const glm::vec3 ends[3][2] = {{{1.5f, 2.f, 3.f}, {0.5f, 2.f, 3.f}},
                                  {{1.f, 2.5f, 3.f}, {1.f, 1.5f, 3.f}},
                                  {{1.f, 2.f, 3.5f}, {1.f, 2.f, 2.5f}}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines.lines()[i].from, ends[i][0]) << i;
        EXPECT_EQ(lines.lines()[i].to, ends[i][1]) << i;
        EXPECT_EQ(lines.lines()[i].color, col) << i;
        EXPECT_TRUE(lines.lines()[i].depthTest) << i;
    }

    // A second at 30 frames a second: there for 29 frames, gone with the 30th.
    Frames(29);
    EXPECT_EQ(lines.size(), 3u);
    Frames(1);
    EXPECT_TRUE(lines.empty());

    // No time (or a nonsensical one) is one frame. Paused, time does not pass for lines either.
    for (float d : {0.f, -2.f, std::numeric_limits<float>::quiet_NaN()}) {
        // NaN compares false with everything, so a plain "time left <= 0" test would never remove
        // such a line.
        game::FuncUtil::DrawCross({0.f, 0.f, 0.f}, col, 1.f, d);
        Frames(1);
        EXPECT_TRUE(lines.empty()) << d;
    }
    eng::Time::SetTimeScale(0.f);
    game::FuncUtil::DrawCross({0.f, 0.f, 0.f}, col, 1.f, 0.1f);
    Frames(10);
    EXPECT_EQ(lines.size(), 3u);
    eng::Time::SetTimeScale(1.f);
    // The ten paused frames took nothing off the 0.1 seconds; three frames of a thirtieth each now
    // use them up.
    Frames(3);
    EXPECT_TRUE(lines.empty());
}

TEST_F(FuncUtilTest, CaptureScreenshot2HeadlessHandsNullAndSaysWhy) {
    int calls = 0;
    // Starts out non-null, so the null seen later can only have come through the callback.
    std::shared_ptr<eng::Sprite> got = std::make_shared<eng::Sprite>();
    // The callback holds calls and got by reference, so the coroutine must finish before this test
    // returns.
    eng::StartDetached(game::FuncUtil::CaptureScreenshot2([&](std::shared_ptr<eng::Sprite> s) {
        ++calls;
        got = std::move(s);
    }));
    EXPECT_EQ(calls, 0);  // not before the frame is drawn
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning,
                       "CaptureScreenshot2: cannot capture the screen: the null renderer draws no pixels"));
    Frames(2);
    EXPECT_EQ(calls, 1);
}

}  // namespace
