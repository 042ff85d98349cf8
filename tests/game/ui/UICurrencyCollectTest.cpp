/*
 * Runs currency bursts on a small canvas and checks how many icon copies appear, where they travel
 * and when they are destroyed. The fixture builds one icon and one effect, and the tests start
 * bursts through CollectFX or BoombToCollectCurrency. A burst puts its copies under a new child of
 * the effect, which Groups() finds by name. Time moves when a test runs frames or seconds, so the
 * waits are chosen against the three durations set in SetUp. Handles turn false once their object
 * is destroyed, which is how removal is observed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/ui/UICurrencyCollect.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::UICurrencyCollect;

// A 1280x720 overlay canvas (world space is screen pixels) with the money icon in the top left
// corner and the effect in the middle.
class UICurrencyCollectTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::UISystem::Get().SetScreenSize({1280.f, 720.f});
        auto* canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        auto* iconGo = eng::GameObject::Create("icon_dollar", canvas->transform());
        // Anchored at the top left, the offset {80, -60} puts the icon's centre at (80, 660) on
        // the 720-high screen. The effect sits at (640, 360), about 635 pixels away, so a scatter
        // of up to 120 pixels cannot bring a copy near the icon.
        eng::RectTransform::Ensure(*iconGo)->SetPlacement({0.f, 1.f}, {0.f, 1.f}, {0.5f, 0.5f}, {80.f, -60.f},
                                                          {48.f, 48.f});
        icon_ = iconGo->AddComponent<eng::Image>();
        icon_->color = {1.f, 0.7f, 0.f, 1.f};
        auto* fxGo = eng::GameObject::Create("CoinBurst", canvas->transform());
        eng::RectTransform::Ensure(*fxGo)->SetPlacement({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                        {10.f, 10.f});
        fx_ = fxGo->AddComponent<UICurrencyCollect>();
        fx_->minIcon = 3;
        fx_->maxIcon = 8;
        fx_->range = 120.f;
        // The three durations add up to 0.5 + 0.3 + 0.6 = 1.4 s; the waits in the tests depend on
        // that sum.
        fx_->timeToBoom = 0.5f;
        fx_->timeToStop = 0.3f;
        fx_->timeToCollect = 0.6f;
        fx_->iconTemplate = icon_;
        Frames(1);
    }

    // Groups of copies under the effect, oldest first.
    std::vector<eng::GameObject*> Groups() const {
        std::vector<eng::GameObject*> out;
        // A destroyed object can stay in the child list until the frame ends, so pending ones are
        // skipped.
        for (const auto& ch : fx_->gameObject()->children())
            if (ch->name() == "parentOfCurrency" && !ch->IsDestroyPending()) out.push_back(ch.get());
        return out;
    }
    static int Copies(const eng::GameObject* group) { return static_cast<int>(group->children().size()); }
    void Seconds(double s) { engine().RunSeconds(s); }
    glm::vec3 Target() const { return icon_->transform()->position(); }

    eng::Handle<eng::Image> icon_;
    eng::Handle<UICurrencyCollect> fx_;
};

TEST_F(UICurrencyCollectTest, CountIsKeptWithinBounds) {
    struct Case {
        int min, max;
        int count;  // -1: drawn by CollectFX
        int copies;
    };
    // An explicit count is clamped: with bounds 2 and 6, 0 becomes 2, 9 becomes 6 and 4 stays.
    const Case cases[] = {
        {3, 3, -1, 3},  // empty draw range
        {2, 6, 0, 2},  {2, 6, 9, 6},
        {2, 6, 4, 4},  {4, 2, 3, 4},  // bounds the wrong way round: minIcon wins, with a warning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " count " +
                     std::to_string(c.count));
        for (eng::GameObject* g : Groups()) eng::Destroy(g);
        Frames(1);
        fx_->minIcon = c.min;
        fx_->maxIcon = c.max;
        if (c.count < 0)
            fx_->CollectFX(glm::vec3(0.f));
        else
            fx_->BoombToCollectCurrency(c.count, Target());
        ASSERT_EQ(Groups().size(), 1u);
        EXPECT_EQ(Copies(Groups()[0]), c.copies);
        EXPECT_FALSE(fx_->isPlaying());
    }
    EXPECT_TRUE(log_->IndexOf(
                    "[UICurrencyCollect] CoinBurst: maxIcon 2 is below minIcon 4; bursting minIcon copies") >=
                0);
}

TEST_F(UICurrencyCollectTest, CopiesScatterThenFlyToTheIconAndAreRemoved) {
    const glm::vec3 start = fx_->transform()->position();
    fx_->CollectFX(glm::vec3(0.f));
    ASSERT_EQ(Groups().size(), 1u);
    eng::GameObject* group = Groups()[0];
    const eng::Handle<eng::GameObject> groupHandle(group);
    std::vector<eng::Handle<eng::Transform>> copies;
    for (const auto& ch : group->children()) {
        copies.emplace_back(ch->transform());
        EXPECT_TRUE(ch->activeSelf());
        auto* img = ch->GetComponent<eng::Image>();
        ASSERT_TRUE(img);
        EXPECT_EQ(img->color, icon_->color);
        EXPECT_FALSE(img->raycastTarget);
        EXPECT_EQ(ch->transform()->position(), start);
    }
    const int n = static_cast<int>(copies.size());
    // A drawn count leaves out maxIcon, so bounds 3 and 8 give 3 to 7 copies, whereas an explicit
    // count may reach the maximum.
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 8);

    // Just before the last copy has scattered: all within range of the start, none near the icon.
    Seconds(0.75f);
    for (const auto& c : copies) {
        const glm::vec3 p = c->position();
        EXPECT_LE(glm::distance(glm::vec2(p), glm::vec2(start)), 120.f + 0.01f);
        EXPECT_EQ(p.z, start.z);
        EXPECT_GT(glm::distance(p, Target()), 200.f);
    }
    // Most of the way through the flight: all close to the icon.
    Seconds(0.55f);
    ASSERT_TRUE(groupHandle);
    for (const auto& c : copies) EXPECT_LT(glm::distance(c->position(), Target()), 25.f);

    // This brings the total to 1.5 s, just past the 1.4 s a burst lasts.
    Seconds(0.2f);
    EXPECT_FALSE(groupHandle);
    for (const auto& c : copies) EXPECT_FALSE(c);
    EXPECT_TRUE(icon_);
    EXPECT_TRUE(Groups().empty());
}

TEST_F(UICurrencyCollectTest, OverlappingBurstsEachRemoveOnlyTheirOwnCopies) {
    fx_->BoombToCollectCurrency(4, Target());
    const eng::Handle<eng::GameObject> first(Groups().back());
    Seconds(0.7f);
    fx_->BoombToCollectCurrency(5, Target());
    const eng::Handle<eng::GameObject> second(Groups().back());
    // The field follows the newest burst, so the first one cannot rely on it to find the group it
    // has to remove.
    EXPECT_EQ(fx_->parentOfCurrency.Get(), second->transform());

    Seconds(0.85f);  // the first burst has ended
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(Copies(second.Get()), 5);

    // The second burst is now 0.85 + 0.7 = 1.55 s old; at the check above it was still in flight.
    Seconds(0.7f);
    EXPECT_FALSE(second);
    EXPECT_TRUE(Groups().empty());
}

}  // namespace
