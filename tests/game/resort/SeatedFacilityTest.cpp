/*
 * Checks facilities whose seats are separate components: stools for the bar, tables for the cafe.
 * The tests hang both under one map node, run a few frames so the facility starts and the seats
 * add themselves, then read the Seats list and, for the bar, serve tourists directly. Serving
 * reserves a seat at once, walking and sitting down follow over later frames, and leaving frees
 * the seat again. The last two tests cover a bar without its config row and the removal of a bar's
 * model while tourists are with it.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/resort/BarFacility.h"
#include "game/resort/BarSeat.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/DiningTable.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/RestrantFacility.h"
#include "game/resort/SunshineSeat.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class SeatedFacilityTest : public ResortWorld {
protected:
    // A bar with `stools` stools (scene MaxContain 0) at the origin; its config is Building01 row 1.
    game::BarFacility* Bar(int stools, int sceneId = resort_test::kBar) {
        eng::Transform* node = Node(sceneId);
        // MaxContain is set while the object is still inactive, so the bar wakes with zero and the
        // capacity seen later comes from its stools.
        auto* bar = Inside<game::BarFacility>(node, {0.f, 0.f, 0.f}, 0.f,
                                              [](game::BarFacility& b) { b.MaxContain = 0; });
        // Three stools land at x -2, 0 and 2. They join the same Model object as the bar, because
        // Inside reuses a model child that already exists.
        for (int i = 0; i < stools; ++i) Inside<game::BarSeat>(node, {float(i) * 2.f - 2.f, 0.f, 4.f}, 90.f);
        return bar;
    }
};

TEST_F(SeatedFacilityTest, StoolsAddTheirSeatsOnceTheBarHasStarted) {
    game::BarFacility* bar = Bar(3);
    auto& reg = game::FacilityFacade::Instance();
    EXPECT_FALSE(reg.BarF);  // the start runs over the next frames
    Frames(3);
    EXPECT_EQ(reg.BarF.Get(), bar);
    ASSERT_TRUE(bar->GetInfo());
    EXPECT_EQ(bar->GetInfo()->Index, 1);
    EXPECT_FLOAT_EQ(bar->UseTime, 10.f);
    EXPECT_FLOAT_EQ(bar->CheckInterval, 0.5f);
    EXPECT_EQ(bar->facilityQueue->QueueTrans.size(), 5u);
    EXPECT_EQ(bar->MaxContain, 3);
    ASSERT_EQ(bar->Seats.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(bar->Seats[i].InUse);
        EXPECT_NEAR(bar->Seats[i].Seat->position().x, float(i) * 2.f - 2.f, 1e-4f);  // in stool order
    }
    // Never reported full: only the desk announces tourists.
    for (int i = 0; i < 8; ++i) bar->Serve(*MakeTourist({float(i), 0.f, -5.f}));
    // Eight guests on three stools are well past MaxContain, and the bar still does not count as
    // full.
    EXPECT_FALSE(bar->CheckFull());
}

TEST_F(SeatedFacilityTest, GuestsSitOnTheFirstFreeSeatWhenTheirWalkArrives) {
    game::BarFacility* bar = Bar(2);
    Frames(3);
    game::Tourist* first = MakeTourist({-6.f, 0.f, -6.f}, "First");
    game::Tourist* second = MakeTourist({6.f, 0.f, -6.f}, "Second");
    Frames(1);
    bar->Serve(*first);
    bar->Serve(*second);
    EXPECT_TRUE(bar->IsInside(*first));
    EXPECT_EQ(first->CurrentBuildingId, 1);  // registered with the bar's building
    ASSERT_NE(bar->SeatOf(*first), nullptr);
    eng::Transform* seatA = bar->Seats[0].Seat.Get();
    EXPECT_EQ(bar->SeatOf(*first)->Seat.Get(), seatA);
    EXPECT_EQ(bar->SeatOf(*second)->Seat.Get(), bar->Seats[1].Seat.Get());
    // Both stools were reserved by Serve before anybody walked, so no idle seat is left.
    EXPECT_EQ(bar->GetIdleSeat(), nullptr);

    // He sits down only once his walk has arrived by navigation.
    Frames(2);
    EXPECT_NE(first->animator()->currentStateName(), "eat");
    // He has about 10.8 units to walk, from (-6, -6) to the stool at (-2, 4); at the agent speed
    // of 7 that takes roughly 1.5 seconds, well inside 120 frames.
    ASSERT_TRUE(FramesUntil([&] { return first->animator()->currentStateName() == "eat"; }, 120));
    // Exact equality: he is put on the seat itself, not left where the agent stopped near it.
    EXPECT_EQ(first->transform()->position(), seatA->position());
    EXPECT_NEAR(glm::dot(first->transform()->forward(), seatA->forward()), 1.f, 1e-4f);

    // He leaves: his seat is free and goes to the next guest.
    bar->FinishToExit(*first);
    EXPECT_FALSE(bar->Seats[0].InUse);
    EXPECT_EQ(bar->SeatOf(*first), nullptr);
    game::Tourist* third = MakeTourist({0.f, 0.f, -6.f}, "Third");
    bar->Serve(*third);
    EXPECT_EQ(bar->SeatOf(*third)->Seat.Get(), seatA);
    // A guest without a seat only pays; the seats stay as they are.
    bar->FinishToExit(*MakeTourist({0.f, 0.f, -8.f}, "Stranger"));
    EXPECT_TRUE(bar->Seats[0].InUse && bar->Seats[1].InUse);
}

TEST_F(SeatedFacilityTest, TablesBringTwoSeatsEachInTheOrderTheyStarted) {
    eng::Transform* node = Node(resort_test::kCafe);
    auto* cafe = Inside<game::RestrantFacility>(node, {0.f, 0.f, 0.f}, 0.f,
                                                [](game::RestrantFacility& r) { r.MaxContain = 0; });
    std::vector<eng::Transform*> seats;
    for (int t = 0; t < 2; ++t) {
        // Seat1 and Seat2 are set in this callback because it runs before the table wakes.
        auto* table = Inside<game::DiningTable>(node, {0.f, 0.f, 3.f * t}, 0.f, [&](game::DiningTable& d) {
            for (int s = 0; s < 2; ++s) {
                auto* seat =
                    eng::GameObject::Create("Seat" + std::to_string(s + 1), d.transform())->transform();
                seat->localPosition = {s ? 1.f : -1.f, 0.f, 0.f};
                seats.push_back(seat);
            }
            // The newest two entries belong to this table: for the second one the list holds four,
            // so Seat1 is entry 2 and Seat2 entry 3.
            d.Seat1 = seats[seats.size() - 2];
            d.Seat2 = seats.back();
        });
        (void)table;
    }
    Frames(3);
    EXPECT_EQ(game::FacilityFacade::Instance().Restrant.Get(), cafe);
    EXPECT_EQ(cafe->MaxContain, 4);
    ASSERT_EQ(cafe->Seats.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(cafe->Seats[i].Seat.Get(), seats[i]);
}

TEST_F(SeatedFacilityTest, WithoutItsConfigRowTheBarNeverOpens) {
    // Scene id 99 lies outside the fixture's ids 11 to 16, so the bar finds no row for itself.
    game::BarFacility* bar = Bar(2, 99);
    Frames(5);
    EXPECT_TRUE(resort_test::LogHas(*log_, eng::LogLevel::Warning, "no Building01 row has SceneId 99"));
    EXPECT_FALSE(game::FacilityFacade::Instance().BarF);
    EXPECT_TRUE(bar->facilityQueue->QueueTrans.empty());
    EXPECT_TRUE(bar->Seats.empty());  // the stools still wait for a bar
}

TEST_F(SeatedFacilityTest, ReplacingTheBarsModelLetsItsTouristsGoFirst) {
    eng::Transform* node = Node(resort_test::kBar);
    auto* bar = Inside<game::BarFacility>(
        node, {0.f, 0.f, 0.f}, 0.f, [](game::BarFacility& b) { b.MaxContain = 0; }, "Bar_lvl_01");
    Inside<game::BarSeat>(
        node, {0.f, 0.f, 3.f}, 0.f, [](game::BarSeat&) {}, "Bar_lvl_01");
    Frames(3);
    game::Tourist* waiting = MakeTourist({0.f, 0.f, -8.f}, "Waiting");
    game::Tourist* guest = MakeTourist({2.f, 0.f, -2.f}, "Guest");
    Frames(1);
    bar->facilityQueue->SuccessEnqueue(*waiting, bar->facilityQueue->NearByEnqueuePos());
    guest->transform()->SetParent(bar->transform(), true);  // admitted guests hang under the bar
    bar->Serve(*guest);
    const glm::vec3 guestAt = guest->transform()->position();
    // Handles can still be tested after their object has died; the raw pointers could not tell
    // whether the tourists survived the model.
    const eng::Handle<game::Tourist> waitingHandle(waiting), guestHandle(guest);

    glm::vec3 oldPos;
    game::BuildingMgr::Instance().ClearOld(node, "Bar_lvl_02", oldPos);
    Frames(1);
    EXPECT_EQ(node->Find("Bar_lvl_01"), nullptr);
    ASSERT_TRUE(waitingHandle && guestHandle);  // still there, out of the old model
    EXPECT_EQ(waiting->transform()->parent(), nullptr);
    EXPECT_EQ(guest->transform()->parent(), nullptr);
    EXPECT_FALSE(waiting->IsInQueue);
    // One frame of walking at speed 7 covers about 0.23 units, so 0.5 allows for it but not for a
    // jump to another place.
    EXPECT_NEAR(glm::distance(guest->transform()->position(), guestAt), 0.f, 0.5f);
    EXPECT_FALSE(game::FacilityFacade::Instance().BarF);
}

}  // namespace
