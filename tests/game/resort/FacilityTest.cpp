#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/resort/BeachFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/resort/SunshineSeat.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class FacilityTest : public ResortWorld {
protected:
    game::BeachFacility* Place(int maxContain, float interval) {
        auto* f = Inside<game::BeachFacility>(Node(resort_test::kPier, {5.f, 0.f, 5.f}), {0.f, 0.f, 0.f}, 0.f,
                                              [&](game::BeachFacility& b) {
                                                  b.MaxContain = maxContain;
                                                  b.CheckInterval = interval;
                                              });
        Frames(1);
        return f;
    }
    // A tourist already standing on the head of the facility's line.
    game::Tourist* AtHead(game::Facility* f, const std::string& name = "Head") {
        game::FacilityQueue* q = f->facilityQueue.Get();
        eng::Transform* head = q->QueueTrans.front().Get();
        game::Tourist* t = MakeTourist(head->position(), name);
        q->SuccessEnqueue(*t, head);
        return t;
    }
};

TEST_F(FacilityTest, TheHeadIsAdmittedOnceTheIntervalHasPassedAndNotWhileFull) {
    game::BeachFacility* f = Place(5, 3.f);
    EXPECT_EQ(game::FacilityFacade::Instance().Facilities.size(), 1u);
    int admitted = 0;
    f->OnCheckInHandler.push_back([&](game::Tourist&) { ++admitted; });
    game::Tourist* t = AtHead(f);
    Frames(1);  // on the mesh and standing on the head place
    const double since = eng::Time::time();
    ASSERT_TRUE(FramesUntil([&] { return !t->IsInQueue; }, 200));
    // Admitted in the frame in which the time standing there first exceeds 3 seconds.
    EXPECT_NEAR(eng::Time::time() - since, 3.0, 1.5 / 30);
    EXPECT_EQ(admitted, 1);

    // Five inside of five: the next head waits however long he stands there.
    for (int i = 0; i < 5; ++i) f->EnterFacility(*MakeTourist({0.f, 0.f, -10.f - i}, "Guest"));
    game::Tourist* waiting = AtHead(f, "Waiting");
    engine().RunSeconds(10.0);
    EXPECT_TRUE(waiting->IsInQueue);
    EXPECT_EQ(admitted, 1);
}

TEST_F(FacilityTest, LeavingPaysAndTakesTheLeaversOwnEntry) {
    game::BeachFacility* f = Place(5, 3.f);
    game::Tourist* a = MakeTourist({0.f, 0.f, 0.f}, "A");
    game::Tourist* b = MakeTourist({1.f, 0.f, 0.f}, "B");
    f->EnterFacility(*a);
    f->EnterFacility(*a);  // entering twice counts once
    f->EnterFacility(*b);
    ASSERT_EQ(f->ContainedCount(), 2);
    f->FinishToExit(*b);
    EXPECT_EQ(f->ContainedCount(), 1);
    EXPECT_TRUE(f->IsInside(*a));
    EXPECT_FALSE(f->IsInside(*b));
    // B comes back and leaves again, then A leaves: the count follows who is really inside.
    f->EnterFacility(*b);
    EXPECT_EQ(f->ContainedCount(), 2);
    f->FinishToExit(*b);
    f->FinishToExit(*a);
    EXPECT_EQ(f->ContainedCount(), 0);

    // Leaving a place he never entered: he pays, the inside stays as it is.
    game::Tourist* c = MakeTourist({2.f, 0.f, 0.f}, "C");
    f->EnterFacility(*a);
    c->CurrentBuildingId = 1;
    f->FinishToExit(*c);
    EXPECT_EQ(c->PaymentsInFlight(), 1);
    EXPECT_EQ(f->ContainedCount(), 1);
}

TEST_F(FacilityTest, TheRegistryPicksAmongThePlacesWithRoomAndForgetsDestroyedOnes) {
    auto& reg = game::FacilityFacade::Instance();
    std::vector<game::SunshineSeat*> seats;
    eng::Transform* node = Node(resort_test::kLounger);
    for (int i = 0; i < 3; ++i) seats.push_back(Inside<game::SunshineSeat>(node, {float(i) * 2.f, 0.f, 0.f}));
    Frames(2);
    ASSERT_EQ(reg.sunshineSeats.size(), 3u);
    seats[0]->CurrentUser = MakeTourist({0.f, 0.f, 3.f});
    seats[2]->CurrentUser = MakeTourist({4.f, 0.f, 3.f});
    eng::Random::Seed(3);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reg.GetIdleSunshineSeat(), seats[1]);
    seats[1]->CurrentUser = MakeTourist({2.f, 0.f, 3.f});
    EXPECT_EQ(reg.GetIdleSunshineSeat(), nullptr);
    eng::Destroy(node->gameObject());
    Frames(1);
    EXPECT_TRUE(reg.sunshineSeats.empty());

    // Facilities: a full one is never chosen; each with room comes up.
    game::BeachFacility* full = Place(0, 3.f);
    game::BeachFacility* open1 = Place(5, 3.f);
    game::BeachFacility* open2 = Place(5, 3.f);
    std::set<game::Facility*> chosen;
    for (int i = 0; i < 40; ++i) chosen.insert(reg.GetIdleFacility());
    EXPECT_EQ(chosen, (std::set<game::Facility*>{open1, open2}));
    EXPECT_EQ(chosen.count(full), 0u);
}

}  // namespace
