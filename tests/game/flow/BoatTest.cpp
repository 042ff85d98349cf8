// Boats at the real jetty: filling up to the people limit, the fixed mode, one boat at a time.
#include <gtest/gtest.h>

#include "engine/anim/Timeline.h"
#include "engine/core/Transform.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/TouristSystem.h"
#include "tests/game/flow/MenuFixture.h"

namespace {

using flow_test::MenuTest;

class BoatTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        v_ = EnterWithMenu();
        ASSERT_NE(v_, nullptr);
    }
    void Tourists(int n) {
        eng::Transform* drop = game::BuildingMgr::Instance().BuildRoot->Find("Harbour/JettyDrop");
        for (int i = 0; i < n; ++i) game::TouristSystem::Instance().CreateTourist(drop);
        Frames(2);
    }
    static int Total() { return game::TouristSystem::Instance().TotalCount(); }
    game::UIMainMenuView* v_ = nullptr;
};

TEST_F(BoatTest, AFillUpBoatPutsDownOnePerSecondUpToTheLimitThenSailsOff) {
    Tourists(4);
    ASSERT_EQ(Total(), 4);
    game::TouristSystem::Instance().MaxCount = 10;
    v_->AdditionalBoat(6);
    Frames(2);
    auto boats = Boats();
    ASSERT_EQ(boats.size(), 1u);
    const eng::Handle<game::Boat> boat(boats[0]);
    eng::Timeline* timeline = boat->transform()->parent()->gameObject()->GetComponent<eng::Timeline>();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(boat->SpCount, 6);
    EXPECT_TRUE(game::TouristSystem::Instance().BoatUnderWay());

    // Sailing in, nobody comes ashore; at the jetty the drop-off starts.
    for (int i = 0; i < 400 && boat->SpCount == 6; ++i) Frames(1);
    EXPECT_EQ(boat->SpCount, game::Boat::kFillingUp);
    EXPECT_EQ(timeline->state(), eng::Timeline::State::Held);
    Frames(2);
    EXPECT_EQ(Total(), 5);
    engine().RunSeconds(2.0);
    EXPECT_EQ(Total(), 7);
    engine().RunSeconds(4.0);
    EXPECT_EQ(Total(), 10);
    EXPECT_EQ(boat->SpCount, 0);
    // Told to sail off; a new boat may be asked for; released when its timeline ends.
    EXPECT_EQ(timeline->state(), eng::Timeline::State::Playing);
    EXPECT_FALSE(game::TouristSystem::Instance().BoatUnderWay());
    engine().RunSeconds(15.0);
    EXPECT_EQ(Total(), 10);
    EXPECT_FALSE(boat);
    EXPECT_TRUE(Boats().empty());
}

TEST_F(BoatTest, NoBoatComesAtTheLimitAndASecondRequestWhileOneIsOutChangesNothing) {
    Tourists(3);
    game::TouristSystem::Instance().MaxCount = 3;
    v_->AdditionalBoat(1);
    Frames(3);
    EXPECT_TRUE(Boats().empty());
    EXPECT_FALSE(game::TouristSystem::Instance().BoatUnderWay());

    game::TouristSystem::Instance().MaxCount = 5;
    v_->AdditionalBoat(2);
    Frames(2);
    ASSERT_EQ(Boats().size(), 1u);
    engine().RunSeconds(8.5);  // at the jetty, unloading
    v_->AdditionalBoat(2);
    Frames(3);
    EXPECT_EQ(Boats().size(), 1u);
    engine().RunSeconds(3.0);
    EXPECT_EQ(Total(), 5);
}

TEST_F(BoatTest, AFixedModeBoatPutsDownTheCountItWasSentForWhateverItsAnimationPasses) {
    game::TouristSystem::Instance().MaxCount = 20;
    v_->AdditionalBoat(3);
    Frames(2);
    auto boats = Boats();
    ASSERT_EQ(boats.size(), 1u);
    game::Boat* boat = boats[0];
    boat->UtilMod = false;  // the asset's timeline passes 5
    engine().RunSeconds(8.2);
    EXPECT_EQ(boat->SpCount, 3);
    engine().RunSeconds(3.5);
    EXPECT_EQ(Total(), 3);
    EXPECT_EQ(boat->SpCount, -1);
    // Sailing off, it leaves 17 missing below the limit: the next boat comes for them.
    Frames(2);
    boats = Boats();
    ASSERT_EQ(boats.size(), 2u);
    EXPECT_EQ(boats[1]->SpCount, 17);
}

}  // namespace
