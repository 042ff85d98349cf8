/*
 * Follows a spawned tourist from the request to his place in the check-in line. CreateTourist
 * returns before the object exists; a frame later the callback has delivered it and the count has
 * risen. The Tourist component comes only after the object is on the navigation mesh, and with it
 * he joins the desk's queue. The fixture supplies the two ends of that path, a desk and a drop
 * point. A separate test checks the random choice of models.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/async/Scheduler.h"
#include "engine/core/Random.h"
#include "game/resort/CheckInFacility.h"
#include "game/resort/FacilityFacade.h"
#include "tests/game/resort/ResortWorld.h"

namespace {

using resort_test::ResortWorld;

class TouristSystemTest : public ResortWorld {
protected:
    void SetUp() override {
        ResortWorld::SetUp();
        eng::GameObject* go = eng::GameObject::Create("Desk");
        go->transform()->SetPosition({0.f, 0.f, 10.f});
        go->transform()->SetEulerAngles({0.f, 180.f, 0.f});
        desk_ = go->AddComponent<game::CheckInFacility>();
        // The desk is registered by hand so that new tourists can find its line through the
        // facade.
        game::FacilityFacade::Instance().CheckIn = desk_;
        drop_ = eng::GameObject::Create("Drop")->transform();
        drop_->SetPosition({0.f, 0.f, 30.f});
        drop_->SetEulerAngles({0.f, 90.f, 0.f});
    }
    game::CheckInFacility* desk_ = nullptr;
    eng::Transform* drop_ = nullptr;
};

TEST_F(TouristSystemTest, AvatarsAreDrawnEvenlyFromTheTenModels) {
    eng::Random::Seed(5);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 5000; ++i) ++drawn[game::TouristSystem::Instance().GetRandomTouristResource()];
    // Checked before the loop below, because operator[] on the map would insert a missing key with
    // a count of zero.
    ASSERT_EQ(drawn.size(), 10u);
    for (const auto& key : game::TouristSystem::touristsRes) {
        // 5000 draws over ten models average 500 for a model; the band of 100 either way is nearly
        // five standard deviations, and the fixed seed makes the draw repeatable.
        EXPECT_GT(drawn[std::string(key)], 400) << key;
        EXPECT_LT(drawn[std::string(key)], 600) << key;
    }
}

TEST_F(TouristSystemTest, ANewTouristIsCountedWhenHeExistsAndWalksToTheNextPlaceOfTheDesksLine) {
    auto& spawner = game::TouristSystem::Instance();
    std::vector<eng::GameObject*> made;
    spawner.CreateTourist(drop_, [&](eng::GameObject* go) { made.push_back(go); });
    spawner.CreateTourist(drop_, [&](eng::GameObject* go) { made.push_back(go); });
    EXPECT_EQ(spawner.TotalCount(), 0);
    Frames(1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(spawner.TotalCount(), 2);
    for (auto* go : made) {
        EXPECT_EQ(go->transform()->localScale, glm::vec3(1.72f));
        const glm::vec3 p = go->transform()->position();  // on the mesh: only its height may differ
        EXPECT_NEAR(glm::distance(glm::vec2(p.x, p.z), glm::vec2(drop_->position().x, drop_->position().z)),
                    0.f, 1e-4f);
        // A quaternion and its negative describe the same rotation, so the sign of the dot product
        // is dropped.
        EXPECT_NEAR(std::abs(glm::dot(go->transform()->rotation(), drop_->rotation())), 1.f, 1e-4f);
        ASSERT_NE(go->GetComponent<eng::NavMeshAgent>(), nullptr);
        EXPECT_FLOAT_EQ(go->GetComponent<eng::NavMeshAgent>()->speed, 2.f * eng::NavMeshAgent::kDefaultSpeed);
        EXPECT_EQ(go->GetComponent<game::Tourist>(), nullptr);  // not yet on the mesh
    }
    Frames(2);
    ASSERT_NE(made[0]->GetComponent<game::Tourist>(), nullptr);
    EXPECT_EQ(desk_->tourists_in_queue.size(), 2u);
    // One after the other: two different places.
    ASSERT_TRUE(FramesUntil(
        [&] {
            // StandsOn ignores height and wants less than 0.01 units of horizontal distance.
            return StandsOn(made[0]->GetComponent<game::Tourist>(), desk_->queuePos[0].Get()) &&
                   StandsOn(made[1]->GetComponent<game::Tourist>(), desk_->queuePos[1].Get());
        },
        200));
}

TEST_F(TouristSystemTest, ATouristWhoNeverReachesTheMeshIsCountedButNeverBecomesATourist) {
    drop_->SetPosition({500.f, 0.f, 500.f});
    auto& spawner = game::TouristSystem::Instance();
    eng::GameObject* made = nullptr;
    spawner.CreateTourist(drop_, [&](eng::GameObject* go) { made = go; });
    engine().RunSeconds(11.0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(spawner.TotalCount(), 1);
    EXPECT_EQ(made->GetComponent<game::Tourist>(), nullptr);
    EXPECT_TRUE(desk_->tourists_in_queue.empty());
    EXPECT_TRUE(
        resort_test::LogHas(*log_, eng::LogLevel::Warning, "is not on the navigation mesh; he waits"));
    // The wait ends with the object.
    eng::Destroy(made);
    Frames(2);
    // The wait may not outlive its object: an empty scheduler shows that nothing is still waiting
    // for the mesh.
    EXPECT_EQ(engine().scheduler().Count(), 0u);
}

}  // namespace
