/*
 * Tests the waiting line of a beach facility: where its places lie, how tourists join and move up,
 * when the head counts as arrived, and how the line is sorted again by distance. Each test builds
 * a facility through Line, then puts tourists on places with Join and reads the occupants back
 * with On. Being on a place means being a child of its transform, which changes at once, while the
 * body may still have to walk there.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/resort/BeachFacility.h"
#include "game/resort/FacilityQueue.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class FacilityQueueTest : public ResortWorld {
protected:
    // A plain facility at (10, 0, 10) facing +z whose line is built by the test.
    game::FacilityQueue* Line(int places, float space = 1.5f) {
        // The limits are set in the setup callback because the facility reads them when it starts,
        // in the frame that follows.
        facility_ = Inside<game::BeachFacility>(Node(resort_test::kPier, {10.f, 0.f, 10.f}), {0.f, 0.f, 0.f},
                                                0.f, [&](game::BeachFacility& f) {
                                                    f.MaxQueue = places;
                                                    f.QueueSpace = space;
                                                });
        Frames(1);  // its start builds the line
        return facility_->facilityQueue.Get();
    }
    eng::Transform* Place(game::FacilityQueue* q, int i) {
        return q->QueueTrans[static_cast<std::size_t>(i)].Get();
    }
    game::Tourist* On(game::FacilityQueue* q, int i) {
        eng::Transform* p = Place(q, i);
        // Occupancy is read from the hierarchy, not from the position, so a tourist still walking
        // up already counts. An empty place gives null.
        return p->childCount() ? p->GetChild(0)->gameObject()->GetComponent<game::Tourist>() : nullptr;
    }
    // A tourist who joins place i and stands on it.
    game::Tourist* Join(game::FacilityQueue* q, int i, const std::string& name) {
        // Created right on the place, so no walk is needed before the line can be tested.
        game::Tourist* t = MakeTourist(Place(q, i)->position(), name);
        q->SuccessEnqueue(*t, Place(q, i));
        return t;
    }
    game::BeachFacility* facility_ = nullptr;
};

TEST_F(FacilityQueueTest, PlacesLieBehindTheFacilityAndAreRebuiltOnDemand) {
    game::FacilityQueue* q = Line(3);
    ASSERT_EQ(q->QueueTrans.size(), 3u);
    // Facing +z, the line runs towards -z from the facility itself: z is 10 - 1.5 * i, so 10, 8.5
    // and 7.
    const glm::vec3 expected[] = {{10.f, 0.f, 10.f}, {10.f, 0.f, 8.5f}, {10.f, 0.f, 7.f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Place(q, i)->gameObject()->name(), "q" + std::to_string(i));
        EXPECT_NEAR(glm::distance(Place(q, i)->position(), expected[i]), 0.f, 1e-4f) << i;
    }
    EXPECT_EQ(q->GetQueueEndPos(), Place(q, 2));

    // The handle shows whether the old place object is gone after the rebuild; the child count of
    // 2 shows that no old place stays beside the new ones.
    const eng::Handle<eng::Transform> old = q->QueueTrans.front();
    q->GenrateQueue(2, 1.5f);
    Frames(1);
    EXPECT_FALSE(old);
    EXPECT_EQ(q->QueueTrans.size(), 2u);
    EXPECT_EQ(facility_->transform()->childCount(), 2);
}

TEST_F(FacilityQueueTest, JoiningTakesTheFirstFreePlaceAndReleasingMovesTheLineUp) {
    game::FacilityQueue* q = Line(3);
    game::Tourist* a = Join(q, 0, "A");
    game::Tourist* b = Join(q, 1, "B");
    EXPECT_TRUE(a->IsInQueue);
    EXPECT_EQ(q->NearByEnqueuePos(), Place(q, 2));
    game::Tourist* c = Join(q, 2, "C");
    EXPECT_EQ(q->NearByEnqueuePos(), nullptr);
    EXPECT_EQ(q->GetTouristCount(), 3);

    // The head leaves the line and becomes a child of the facility itself, and the two behind him
    // change places within the same call.
    EXPECT_EQ(q->CheckIn(), a);
    EXPECT_FALSE(a->IsInQueue);
    EXPECT_EQ(a->transform()->parent(), facility_->transform());
    EXPECT_EQ(On(q, 0), b);
    EXPECT_EQ(On(q, 1), c);
    EXPECT_EQ(On(q, 2), nullptr);
    EXPECT_EQ(q->GetTouristCount(), 2);
    // They walk up to their new places.
    ASSERT_TRUE(FramesUntil([&] { return StandsOn(b, Place(q, 0)) && StandsOn(c, Place(q, 1)); }));

    // A free head: nobody comes out, the others still move up.
    EXPECT_EQ(q->CheckIn(), b);
    ASSERT_EQ(On(q, 0), c);
    c->transform()->SetParent(Place(q, 1), true);  // c stands on place 1 with the head free
    EXPECT_EQ(q->CheckIn(), nullptr);
    EXPECT_EQ(On(q, 0), c);
    EXPECT_EQ(On(q, 1), nullptr);
}

TEST_F(FacilityQueueTest, TheHeadHasArrivedByTheGroundDistanceOnly) {
    game::FacilityQueue* q = Line(2);
    EXPECT_FALSE(q->CheckFirstArrival());  // nobody in line
    game::Tourist* a = Join(q, 0, "A");
    Frames(1);
    struct Case {
        glm::vec3 offset;
        bool arrived;
    };
    for (const Case c :
         {Case{{0.5f, 0.f, 0.f}, false}, Case{{0.3f, 2.f, 0.f}, true}, Case{{0.f, -1.f, 0.2f}, true}}) {
        // Height is ignored: 0.3 to the side and 2 up has arrived, 0.5 on the ground has not. The
        // check follows with no frame between, so walking cannot change the offset.
        a->transform()->SetPosition(Place(q, 0)->position() + c.offset);
        EXPECT_EQ(q->CheckFirstArrival(), c.arrived) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
    }
}

TEST_F(FacilityQueueTest, EveryThreeSecondsTheNearestStandInFront) {
    game::FacilityQueue* q = Line(3);
    game::Tourist* a = Join(q, 0, "A");
    game::Tourist* b = Join(q, 1, "B");
    Frames(2);  // both on the mesh and on their places
    // A wandered off 4 units from the head; B stands 1 unit from it.
    a->transform()->SetPosition(Place(q, 0)->position() + glm::vec3(4.f, 0.f, 0.f));
    b->transform()->SetPosition(Place(q, 0)->position() + glm::vec3(0.f, 0.f, -1.f));
    // At 30 frames a second, 2 + 86 frames are about 2.93 s, just short of the sorting; the 4
    // after them bring it to about 3.07 s.
    Frames(86);  // 3 s since they joined: not yet
    EXPECT_EQ(On(q, 0), a);
    Frames(4);
    EXPECT_EQ(On(q, 0), b);
    EXPECT_EQ(On(q, 1), a);
    // The list of tourists is reordered along with the places, and the timer has started again
    // from zero.
    EXPECT_EQ(q->tourists.front().Get(), b);
    EXPECT_NEAR(q->_reQueueTimer, 0.f, 0.1f);
}

}  // namespace
