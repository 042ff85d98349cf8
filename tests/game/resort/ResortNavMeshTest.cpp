// The island ships with its navigation mesh baked: a change to its walkable sources must come with
// a new bake (build/default/bake_navmesh), or every start pays for a Recast build.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/nav/NavSystem.h"
#include "tests/game/resort/ResortFixture.h"

namespace {

using resort_test::ResortTest;

TEST_F(ResortTest, TheIslandLoadsItsBakedNavigationMesh) {
    LoadConfig();
    ASSERT_TRUE(EnterResort());
    const auto& stats = engine().System<eng::NavSystem>().stats();
    EXPECT_EQ(stats.meshesBuilt, 0);
    EXPECT_EQ(stats.meshesBaked, 1);
    for (const auto& e : log_->Entries())
        EXPECT_EQ(e.text.find("baked navigation mesh"), std::string::npos) << e.text;
}

}  // namespace
