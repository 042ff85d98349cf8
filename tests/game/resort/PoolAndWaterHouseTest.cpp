#include <gtest/gtest.h>

#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/SwimingPoolFacility.h"
#include "game/resort/WaterHouseFacility.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class PoolAndWaterHouseTest : public ResortWorld {};

TEST_F(PoolAndWaterHouseTest, ThePoolIsNeverFullButAdmitsOnlyUpToItsCapacity) {
    auto* pool =
        Inside<game::SwimingPoolFacility>(Node(resort_test::kPool, {0.f, 0.f, 10.f}), {0.f, 0.f, 0.f}, 0.f,
                                          [](game::SwimingPoolFacility& p) { p.MaxContain = 2; });
    Frames(1);
    EXPECT_EQ(game::FacilityFacade::Instance().SwimingPool.Get(), pool);
    ASSERT_TRUE(pool->GetInfo());
    EXPECT_EQ(pool->MaxQueue, 3);  // UserNum of its row
    EXPECT_FLOAT_EQ(pool->UseTime, 8.f);
    ASSERT_EQ(pool->facilityQueue->QueueTrans.size(), 3u);

    std::vector<game::Tourist*> swimmers;
    for (int i = 0; i < 3; ++i) {
        swimmers.push_back(MakeTourist({float(i) * 3.f, 0.f, -5.f}, "S" + std::to_string(i)));
        pool->facilityQueue->SuccessEnqueue(*swimmers.back(), pool->facilityQueue->NearByEnqueuePos());
    }
    // The pool takes them in as they are admitted; with two inside the third waits.
    pool->OnCheckInHandler.push_back([&](game::Tourist& t) { pool->EnterFacility(t); });
    engine().RunSeconds(20.0);
    EXPECT_FALSE(pool->CheckFull());
    EXPECT_EQ(pool->ContainedCount(), 2);
    EXPECT_TRUE(swimmers[2]->IsInQueue);

    // Leaving: he pays and stands on the pool object's position in that same frame.
    game::Tourist* out = swimmers[0];
    EXPECT_EQ(out->CurrentBuildingId, 3);
    pool->FinishToExit(*out);
    EXPECT_EQ(out->transform()->position(), pool->transform()->position());
    EXPECT_EQ(out->PaymentsInFlight(), 1);
    EXPECT_EQ(pool->ContainedCount(), 1);
}

TEST_F(PoolAndWaterHouseTest, AWaterHouseKeepsItsReservationsAndItsPlaceInTheListOfHousesWithRoom) {
    eng::Transform* node = Node(resort_test::kHouse, {-10.f, 0.f, 0.f});
    auto* checkIn = eng::GameObject::Create("CheckIn", eng::GameObject::Create("Model", node)->transform());
    checkIn->transform()->localPosition = {0.f, 0.f, -4.f};
    auto* house = Inside<game::WaterHouseFacility>(node);
    auto& idle = game::FacilityFacade::Instance().IdleWaterHouses;
    Frames(1);
    EXPECT_EQ(house->CheckInTrans.Get(), checkIn->transform());
    EXPECT_EQ(house->MaxContain, 2);  // UserNum of its row
    EXPECT_EQ(house->MaxQueue, 2);
    EXPECT_FLOAT_EQ(house->UseTime, 6.f);
    EXPECT_TRUE(idle.empty());
    engine().RunSeconds(1.1);
    ASSERT_EQ(idle.size(), 1u);

    // Two reservations of two: full for reservations; one guest leaves, the next one succeeds.
    house->CheckIn();
    house->CheckIn();
    EXPECT_TRUE(house->CheckCheckInFull());
    game::Tourist* a = MakeTourist({-10.f, 0.f, 1.f}, "A");
    game::Tourist* b = MakeTourist({-9.f, 0.f, 1.f}, "B");
    house->EnterFacility(*a);
    house->EnterFacility(*b);
    EXPECT_TRUE(house->CheckFull());
    EXPECT_EQ(a->CurrentBuildingId, 4);
    // Full: gone from the list at the next room check, at most a second later.
    engine().RunSeconds(1.05);
    EXPECT_TRUE(idle.empty());
    house->FinishToExit(*a);
    EXPECT_FALSE(house->CheckCheckInFull());
    house->CheckIn();
    EXPECT_TRUE(house->CheckCheckInFull());
    engine().RunSeconds(1.05);
    EXPECT_EQ(idle.size(), 1u);

    // A house that goes takes itself off the list.
    eng::Destroy(node->gameObject());
    Frames(1);
    EXPECT_TRUE(idle.empty());
}

}  // namespace
