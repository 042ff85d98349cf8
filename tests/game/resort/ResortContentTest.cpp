// The shipped resort: the tables agree with each other, with the models and with the scene, and
// the build order keeps its shape.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/assets/AssetLoader.h"
#include "game/config/Building01Info.h"
#include "game/config/GlobalInfo.h"
#include "game/config/PeopleLimit01Info.h"
#include "tests/game/resort/ResortFixture.h"

namespace {

using resort_test::ResortTest;

TEST_F(ResortTest, TheTablesAgreeWithTheModelsAndTheBuildOrderGrowsGeometrically) {
    LoadConfig();
    auto& config = game::ConfigMgr::Instance();
    std::map<int, game::Scene01Info> nodes;
    for (const auto& [id, row] : *config.getTable("Scene01")) {
        const auto info = game::ConfigMgr::DicToObject<game::Scene01Info>(row);
        EXPECT_TRUE(nodes.emplace(info.Id, info).second) << "duplicate node " << info.Id;
        if (info.IsArea) continue;
        // Every building model exists, under the key its node names, in every level.
        const std::string key = info.ResName.value_or("");
        ASSERT_FALSE(key.empty()) << info.Id;
        std::string error;
        auto prefab = std::dynamic_pointer_cast<eng::PrefabAsset>(engine().assets().LoadNow(key, error));
        ASSERT_TRUE(prefab) << key << ": " << error;
        EXPECT_EQ(prefab->root().Get("name").String(), key);
    }

    std::set<int> built;
    int previous = 0;
    int steps = 0;
    const game::ConfigTable* order = config.getTable("Building01");
    ASSERT_GE(order->size(), 30u);
    for (const auto& [index, row] : *order) {
        const auto b = game::ConfigMgr::DicToObject<game::Building01Info>(row);
        ASSERT_TRUE(nodes.count(b.SceneId)) << "row " << b.Index << " names no map node";
        EXPECT_FALSE(nodes[b.SceneId].IsArea) << b.Index;
        EXPECT_TRUE(built.insert(b.SceneId).second) << "node " << b.SceneId << " is built twice";
        ASSERT_GE(b.MaxLv, 1) << b.Index;
        for (int lv = 1; lv <= b.MaxLv; ++lv, ++steps) {
            const int price = b.BaseMoney + lv * b.IncreaseMoney;
            if (previous > 0) {
                // Each step costs a little more than the last, about 7 % (rounding aside).
                EXPECT_GE(price, previous) << "row " << b.Index << " step " << lv;
                EXPECT_LE(price, previous * 1.2 + 10) << "row " << b.Index << " step " << lv;
            }
            previous = price;
        }
    }
    EXPECT_GE(steps, 90);

    // The first people upgrade, and then the first building, are affordable with the starting money.
    const auto start = game::ConfigMgr::DicToObject<game::GlobalInfo>(config.getLine(8, "Global"));
    const auto people =
        game::ConfigMgr::DicToObject<game::PeopleLimit01Info>(config.getLine(1, "PeopleLimit01"));
    const auto first = game::ConfigMgr::DicToObject<game::Building01Info>(config.getLine(1, "Building01"));
    ASSERT_TRUE(start && people && first);
    int money = start->value - (people->BaseMoney + people->IncreaseMoney);
    EXPECT_GE(money, 0);
    for (int lv = 1; lv <= first->MaxLv; ++lv) money -= first->BaseMoney + lv * first->IncreaseMoney;
    EXPECT_GE(money, 0);
}

}  // namespace
