#include <gtest/gtest.h>

#include "engine/ai/BehaviorTree.h"
#include "engine/core/Time.h"
#include "game/resort/CheckInFacility.h"
#include "game/resort/FacilityFacade.h"
#include "game/resort/FacilityQueue.h"
#include "game/util/FuncUtil.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class CheckInFacilityTest : public ResortWorld {
protected:
    void SetUp() override {
        ResortWorld::SetUp();
        // The desk at the origin facing -z: its line runs towards +z.
        eng::GameObject* go = eng::GameObject::Create("Desk");
        go->transform()->SetEulerAngles({0.f, 180.f, 0.f});
        desk_ = go->AddComponent<game::CheckInFacility>();
    }
    game::Tourist* Arrive(const glm::vec3& from, const std::string& name) {
        game::Tourist* t = MakeTourist(from, name);
        t->gameObject()->AddComponent<eng::BehaviorTree>()->SetTree("TestTourist");
        t->MoveTo(desk_->GetQueuePos()->position());
        desk_->EnqueueTourist(*t);
        return t;
    }
    game::CheckInFacility* desk_ = nullptr;
};

TEST_F(CheckInFacilityTest, TheLinesPlacesAreThreeUnitsApartAndTheDeskIsNotAFacilityOfTheRegistry) {
    ASSERT_EQ(desk_->queuePos.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 p = desk_->queuePos[static_cast<std::size_t>(i)]->position();
        EXPECT_NEAR(p.z, 3.f * i, 1e-3f);
        EXPECT_NEAR(p.x, 0.f, 1e-3f);
    }
    EXPECT_TRUE(game::FacilityFacade::Instance().Facilities.empty());
    EXPECT_FALSE(desk_->facilityQueue);
    EXPECT_EQ(desk_->MaxContain, 9999);
}

TEST_F(CheckInFacilityTest, ArrivalsQueueUpAndTheHeadIsAdmittedEverySecond) {
    std::vector<game::Tourist*> ts;
    for (int i = 0; i < 7; ++i) ts.push_back(Arrive({float(i) - 3.f, 0.f, 30.f}, "T" + std::to_string(i)));
    // Seven at once: places 0, 1, 2, 3, 4, 4, 4.
    const int expected[] = {0, 1, 2, 3, 4, 4, 4};
    // The desk counts from the moment the head is on place 0 by the ground test.
    auto onPlace0 = [&](const game::Tourist* t) {
        return game::FuncUtil::Check2DArrival(t->transform()->position(), desk_->queuePos[0]->position());
    };
    ASSERT_TRUE(FramesUntil([&] { return onPlace0(ts[0]); }));
    const double headArrived = eng::Time::time();
    ASSERT_TRUE(FramesUntil(
        [&] {
            for (int i = 1; i < 7; ++i)
                if (!StandsOn(ts[static_cast<std::size_t>(i)],
                              desk_->queuePos[static_cast<std::size_t>(expected[i])].Get()))
                    return false;
            return true;
        },
        30));

    auto* tree0 = ts[0]->gameObject()->GetComponent<eng::BehaviorTree>();
    EXPECT_FALSE(tree0->isOn());
    ASSERT_TRUE(FramesUntil([&] { return desk_->ContainedCount() == 1; }, 60));
    // The first second of standing there; his tree is switched on in the same frame.
    EXPECT_NEAR(eng::Time::time() - headArrived, 1.0, 1.5 / 30);
    EXPECT_TRUE(tree0->isOn());
    EXPECT_EQ(desk_->tourists_in_queue.size(), 6u);
    // The next one walks up, and his own second starts when he gets there.
    ASSERT_TRUE(FramesUntil([&] { return onPlace0(ts[1]); }, 60));
    const double secondArrived = eng::Time::time();
    ASSERT_TRUE(FramesUntil([&] { return desk_->ContainedCount() == 2; }, 90));
    EXPECT_NEAR(eng::Time::time() - secondArrived, 1.0, 1.5 / 30);
    // A head whose object is gone is dropped without admission, and the line moves up.
    eng::Destroy(ts[2]->gameObject());
    ASSERT_TRUE(FramesUntil([&] { return desk_->ContainedCount() == 3; }, 200));
    EXPECT_TRUE(desk_->IsInside(*ts[3]));
}

}  // namespace
