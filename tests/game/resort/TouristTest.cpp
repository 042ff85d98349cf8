/*
 * Runs tourists through engine frames and checks when a walk counts as arrived, what a payment
 * credits and when, and how the money texts are posed and pooled. Time is the input that matters:
 * the tests step frames or seconds and assert on both sides of a moment, so the order of steps and
 * asserts is part of what is tested. A payment is followed through the player's money, the
 * facility's own counters and the pooled effect and text objects. The world, tourists and
 * facilities come from the ResortWorld fixture.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Tween.h"
#include "engine/camera/Camera.h"
#include "engine/ui/Text.h"
#include "game/battle/FxMgr.h"
#include "game/framework/ECoreEventType.h"
#include "game/framework/EventMgr.h"
#include "game/resort/BeachFacility.h"
#include "game/resources/SceneObjectPool.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class TouristTest : public ResortWorld {
protected:
    // Hands back a raw pointer with no check, and callers dereference it directly, so the name
    // must belong to a pool that already exists.
    game::SceneObjectPool* Pool(const char* name) {
        return game::ResPoolMgr::Instance().FindPool(name).Get();
    }
    // The money texts shown now.
    std::vector<eng::GameObject*> TextsOut() {
        // Idle pooled copies are inactive, and the false argument leaves inactive objects out.
        // That is why an empty result means the texts are back in their pool, even though the
        // objects still exist.
        std::vector<eng::Text*> labels;
        for (eng::GameObject* r : engine().scenes().AllRoots()) r->GetComponentsInChildren(labels, false);
        std::vector<eng::GameObject*> out;
        for (auto* l : labels) out.push_back(l->gameObject());
        return out;
    }
};

TEST_F(TouristTest, AWalkArrivesByNavigationOnceAndANearbyTargetCountsAsThereAtOnce) {
    game::Tourist* t = MakeTourist({0.f, 0.f, 0.f});
    Frames(1);
    int raised = 0;
    t->OnArrivalOnce.push_back([&](game::Tourist&) { ++raised; });

    // 0.2 units away on the ground: arrived at once, no walk, no notice (it waits for a real walk).
    t->MoveTo({0.2f, 3.f, 0.f});
    // Height does not count: in a straight line the target is about 3.01 units off, on the ground
    // 0.2.
    EXPECT_TRUE(t->IsArrival());
    EXPECT_FALSE(t->IsWalking());
    Frames(5);
    EXPECT_EQ(raised, 0);
    // The callback is still queued here, so the real walk below is what fires it and takes it off
    // the list.
    EXPECT_EQ(t->OnArrivalOnce.size(), 1u);

    t->MoveTo({10.f, 0.f, 0.f});
    EXPECT_FALSE(t->IsArrival());
    EXPECT_EQ(t->animator()->currentStateName(), "walk");
    // Before the path exists the agent knows no distance: not arrived.
    Frames(1);
    EXPECT_FALSE(t->IsArrival());
    // The frame limit turns a walk that does not end into a failure instead of a hang.
    ASSERT_TRUE(FramesUntil([&] { return t->IsArrival(); }, 120));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(t->OnArrivalOnce.empty());
    EXPECT_EQ(t->animator()->currentStateName(), "idle");
    EXPECT_NEAR(t->transform()->position().x, 10.f, 1e-3f);
    EXPECT_TRUE(t->agent()->isStopped());

    // A new walk replaces the one under way.
    t->MoveTo({10.f, 0.f, 20.f});
    Frames(3);
    t->MoveTo({-10.f, 0.f, 0.f});
    ASSERT_TRUE(FramesUntil([&] { return t->IsArrival(); }, 200));
    EXPECT_NEAR(t->transform()->position().x, -10.f, 1e-3f);

    // Sent to where he passes by: he stops there instead of walking on to the old goal.
    t->MoveTo({10.f, 0.f, 0.f});
    ASSERT_TRUE(FramesUntil([&] { return t->transform()->position().x > -0.1f; }, 200));
    // The new target lies 0.2 units ahead, close enough to count as reached, so this must also
    // cancel the walk towards x = 10.
    t->MoveTo(t->transform()->position() + glm::vec3(0.2f, 0.f, 0.f));
    EXPECT_TRUE(t->IsArrival());
    const glm::vec3 stop = t->transform()->position();
    Frames(30);
    // The first walk covered 10 units in at most 120 frames, so walking on for 30 frames would
    // take him roughly 2.5 units or more, far beyond this tolerance.
    EXPECT_NEAR(glm::distance(t->transform()->position(), stop), 0.f, 0.3f);
}

TEST_F(TouristTest, APaymentCreditsThePlaceHeLeftTwoSecondsLaterWithARisingText) {
    auto* bar = Inside<game::BeachFacility>(Node(resort_test::kPier));
    game::Tourist* t = MakeTourist({3.f, 0.f, 3.f});
    Frames(1);
    int gained = 0;
    game::EventMgr::AddEventListener<game::ExpProgress>(
        game::ECoreEventType::EID_PlayerGainExp, {this, [&](const auto& e) { gained = e.Data().first; }});
    const int money = Money();
    t->SetCurrentBuilding(*game::Tourist::ReadBuilding01Info(1));  // price 30, experience 2
    t->PayMoney(bar);
    // The coins show on him at once.
    ASSERT_EQ(Pool("Fx_Money")->OutCount(), 1u);
    // The coins are parented to him, so they move with him while the payment waits.
    EXPECT_EQ(t->transform()->childCount(), 1);
    // 1.9 and then 0.2 seconds bracket the two-second delay: nothing is credited at 1.9,
    // everything at 2.1.
    engine().RunSeconds(1.9);
    EXPECT_EQ(Money(), money);
    engine().RunSeconds(0.2);
    EXPECT_EQ(Money(), money + 30);
    EXPECT_EQ(Exp(), 2);
    EXPECT_EQ(gained, 2);
    EXPECT_EQ(bar->TotalInCome(), 30);
    EXPECT_EQ(bar->TouristUsage(), 1);
    // Paying uses up the registration and leaves -1, which is why the second PayMoney below earns
    // nothing.
    EXPECT_EQ(t->CurrentBuildingId, -1);
    auto texts = TextsOut();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetComponent<eng::Text>()->text(), "30");
    // Paid once: leaving again without a new registration pays nothing.
    t->PayMoney(bar);
    // The second call still starts a payment with its delay; that it is worth nothing shows when
    // it falls due.
    EXPECT_EQ(t->PaymentsInFlight(), 1);
    engine().RunSeconds(2.0);
    EXPECT_EQ(Pool("Fx_Money")->OutCount(), 0u);
    EXPECT_EQ(t->transform()->childCount(), 0);
    EXPECT_EQ(Pool("HudText")->OutCount(), 0u);
    EXPECT_TRUE(TextsOut().empty());
    EXPECT_EQ(Money(), money + 30);
}

TEST_F(TouristTest, TheRegistrationAfterTwoSecondsDecidesThePriceButThePlaceLeftIsCredited) {
    auto* a = Inside<game::BeachFacility>(Node(resort_test::kPier));
    auto* b = Inside<game::BeachFacility>(Node(resort_test::kCafe, {10.f, 0.f, 0.f}));
    game::Tourist* t = MakeTourist({3.f, 0.f, 3.f});
    const int money = Money();
    t->SetCurrentBuilding(*game::Tourist::ReadBuilding01Info(6));  // A's building: 70
    t->PayMoney(a);
    // The change of registration falls inside the delay: paid at 0 with price 70, registered anew
    // at 1.0 with price 40, due at 2.0. The price is read when due, while the facility is the one
    // passed to PayMoney.
    engine().RunSeconds(1.0);
    t->SetCurrentBuilding(*game::Tourist::ReadBuilding01Info(2));  // now B's: 40
    engine().RunSeconds(1.1);
    EXPECT_EQ(Money(), money + 40);
    EXPECT_EQ(a->TotalInCome(), 40);
    EXPECT_EQ(a->TouristUsage(), 1);
    t->PayMoney(b);  // the registration is used up
    engine().RunSeconds(2.5);
    EXPECT_EQ(Money(), money + 40);
    EXPECT_EQ(b->TouristUsage(), 0);
}

TEST_F(TouristTest, MoneyTextsFaceTheCameraAndEachTakesItsOwnPooledCopy) {
    auto* cam = eng::GameObject::Create("MainCamera");
    cam->tag = "MainCamera";
    cam->AddComponent<eng::Camera>();
    cam->transform()->SetEulerAngles({40.f, 180.f, 0.f});
    game::FxMgr& fx = game::FxMgr::Instance();
    for (int i = 0; i < 6; ++i) fx.Spaw_HudText(std::to_string(i), {float(i), 1.f, 0.f});
    auto texts = TextsOut();
    ASSERT_EQ(texts.size(), 6u);  // five preloaded copies and one made from the template
    EXPECT_EQ(std::set<eng::GameObject*>(texts.begin(), texts.end()).size(), 6u);
    // Taken before the camera turns, as the texts keep the rotation they were spawned with.
    const glm::quat spawnRotation = cam->transform()->rotation();
    cam->transform()->SetEulerAngles({60.f, 90.f, 0.f});  // turning the camera later changes nothing
    Frames(30);
    for (auto* go : texts) {
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(go->transform()->rotation(), spawnRotation)), 1.f, 1e-4f);
        // With the camera pitched by 40 degrees, the text's own up still has a vertical part of
        // about 0.77, so rising along it lifts y above the starting 1.
        EXPECT_GT(go->transform()->position().y, 1.f);  // rising along its own up
    }
    engine().RunSeconds(2.0);
    EXPECT_TRUE(TextsOut().empty());
    EXPECT_EQ(Pool("HudText")->OutCount(), 0u);
    // The sixth copy, made on demand, is kept too, so the pool has grown from five to six.
    EXPECT_EQ(Pool("HudText")->IdleCount(), 6u);
    for (auto* go : texts) EXPECT_FALSE(go->activeSelf());
}

}  // namespace
