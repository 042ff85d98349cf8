/*
 * Runs the reset helpers through one table. Each case puts a displaced child under a moved, turned
 * and scaled parent, applies one helper, and checks the parent, the scale and then either the
 * local or the world placement. The table holds plain function pointers with one signature, so
 * helpers that take no parent are wrapped in lambdas that ignore it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "game/util/SceneHelper.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::GameObject;
using eng::Transform;
using game::SceneHelper;

class SceneHelperTest : public testing_support::EngineTest {};

// Compared with a tolerance, because world positions pass through the parent's rotation and scale
// and pick up rounding.
void ExpectVec(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(SceneHelperTest, ResetsTheLocalOrWorldPlacementUnderTheOldOrANewParent) {
    // A moved, turned and scaled parent, so that local and world placements differ.
    auto* parent = GameObject::Create("Parent");
    parent->transform()->localPosition = {10.f, 0.f, 0.f};
    parent->transform()->localRotation = glm::angleAxis(glm::radians(90.f), glm::vec3(0.f, 1.f, 0.f));
    parent->transform()->localScale = glm::vec3(2.f);
    auto* other = GameObject::Create("Other");
    other->transform()->localPosition = {0.f, 5.f, 0.f};

    struct Case {
        const char* what;
        void (*reset)(Transform*, Transform*);
        Transform* newParent;
        bool local;
    };
    const Case cases[] = {
        {"local", [](Transform* t, Transform*) { SceneHelper::ResetLocalRTS(t); }, parent->transform(), true},
        {"world", [](Transform* t, Transform*) { SceneHelper::ResetRTS(t); }, parent->transform(), false},
        {"new parent, local", &SceneHelper::ResetParentAndLocalRTS, other->transform(), true},
        {"new parent, world", &SceneHelper::ResetParentAndRTS, other->transform(), false},
        {"to the root", &SceneHelper::ResetParentAndLocalRTS, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* child = GameObject::Create("Child", parent->transform());
        Transform* t = child->transform();
        t->localPosition = {1.f, 2.f, 3.f};
        t->localRotation = glm::angleAxis(glm::radians(30.f), glm::vec3(1.f, 0.f, 0.f));
        t->localScale = glm::vec3(3.f);
        c.reset(t, c.newParent);
        EXPECT_EQ(t->parent(), c.newParent);
        // The local scale is 1 in the world cases too. Under the parent of scale 2 the child is
        // still drawn at double size: a world reset covers position and rotation only.
        ExpectVec(t->localScale, glm::vec3(1.f));
        if (c.local) {
            ExpectVec(t->localPosition, glm::vec3(0.f));
            // A quaternion and its negative are the same rotation, so the product with the
            // identity may come out as 1 or -1; the absolute value accepts both.
            EXPECT_NEAR(std::abs(glm::dot(t->localRotation, glm::quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-5f);
            ExpectVec(t->position(), c.newParent ? c.newParent->position() : glm::vec3(0.f));
        } else {
            ExpectVec(t->position(), glm::vec3(0.f));
            EXPECT_NEAR(std::abs(glm::dot(t->rotation(), glm::quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-5f);
        }
        eng::Destroy(child);
    }
    // There is nothing to compare for a null transform; the calls only have to return, even with a
    // valid parent.
    SceneHelper::ResetRTS(nullptr);
    SceneHelper::ResetParentAndLocalRTS(nullptr, parent->transform());
}

}  // namespace
