#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/util/ObjectBytes.h"
#include "tests/game/resort/LogSearch.h"
#include "tests/support/EngineFixture.h"

namespace {

using game::BuildingMgr;

std::shared_ptr<game::Scene01Info> Row(int id, int depth, const std::string& prefab = "") {
    auto r = std::make_shared<game::Scene01Info>();
    r->Id = id;
    r->Node = depth;
    r->Prefab = prefab;
    return r;
}

// Node ids by parent: "id(child child) id(...)".
std::string Shape(const game::BuildingNode& n) {
    std::string s;
    for (const auto& c : n.Childs) {
        s += (s.empty() ? "" : " ") + std::to_string(c->DataValue->Id);
        if (!c->Childs.empty()) s += "(" + Shape(*c) + ")";
        EXPECT_EQ(c->parent().get(), &n);
    }
    return s;
}

TEST(BuildingTree, DepthsOfTheFlatListMakeTheTree) {
    struct Case {
        std::vector<int> depths;
        std::string shape;
    };
    const Case cases[] = {
        {{1, 2, 2, 1, 2}, "1(2 3) 4(5)"},
        {{1, 3}, "1(2)"},  // deeper by any amount: a child of the one before
        {{2, 1}, "1 2"},   // no ancestor of depth 1: under the root
        {{1, 2, 3, 3, 1}, "1(2(3 4)) 5"},
        {{0, 1}, "1(2)"},  // a depth-0 row has no sibling parent: under the root
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<game::Scene01Info>> list;
        for (std::size_t i = 0; i < c.depths.size(); ++i)
            list.push_back(Row(static_cast<int>(i) + 1, c.depths[i]));
        const game::BuildingNodeTree tree = BuildingMgr::CollectTreeNode(list);
        ASSERT_EQ(tree.BuildingNodes.size(), c.depths.size() + 1);
        EXPECT_EQ(tree.GetRoot()->Deeps, 0);
        EXPECT_FALSE(tree.GetRoot()->DataValue);
        EXPECT_EQ(Shape(*tree.GetRoot()), c.shape);
    }
    const auto tree = BuildingMgr::CollectTreeNode({Row(1, 1), Row(2, 2), Row(3, 1), Row(4, 2)});
    const auto second = tree.GetByDeep(2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->DataValue->Id, 2);
    EXPECT_EQ(second[1]->DataValue->Id, 4);
}

constexpr const char* kScene = R"({ "objects": [ { "name": "BeachHotel01", "children": [
    { "name": "A", "children": [ { "name": "B", "children": [
        { "name": "Bar_lvl_01", "transform": { "position": [1, 0, 2] } }, { "name": "Lamp" }, { "name": "C" } ] } ] },
    { "name": "Z", "children": [ { "name": "Y", "children": [ { "name": "Hut_lvl_01" } ] } ] },
    { "name": "T", "children": [ { "name": "Tower_lvl_00" } ] } ] } ] })";

// Id, Prefab, Lv, Node, ResName.
constexpr const char* kMap =
    "Id,Name,IconName,Decs,Prefab,Type,Need,IsArea,Lv,Node,IncludeBuilding,BuildingID,ResName,UseTime\n"
    "1,A,,,A,0,0,1,1,1,,0,,0\n"
    "2,B,,,B,0,0,0,2,2,,0,Bar_lvl_02,0\n"
    "6,C,,,C,0,0,0,0,3,,0,Cone_lvl_01,0\n"
    "3,Z,,,Z,0,0,1,0,1,,0,,0\n"
    "4,Y,,,Y,0,0,0,2,2,,0,Hut_lvl_02,0\n"
    "7,M,,,M,0,0,0,1,2,,0,Mast_lvl_01,0\n"
    "8,Q,,,Q,0,0,0,1,3,,0,Q_lvl_01,0\n"
    "5,T,,,T,0,0,0,0,1,,0,Tower_lvl_01,0\n";

class BuildingMapTest : public testing_support::EngineTest {
protected:
    void Assets(const std::string& map = kMap, const std::string& scene = kScene, bool loadScene = true) {
        dir_ = std::make_unique<testing_support::TempDir>();
        testing_support::WriteFile(dir_->path(), "config/Global.csv", "Id,name,value\n8,start,1000\n");
        testing_support::WriteFile(dir_->path(), "config/Scene01.csv", map);
        // The build steps: the tower, then the hut.
        testing_support::WriteFile(dir_->path(), "config/Building01.csv",
                                   "Index,SceneId,Name,MaxLv,BaseMoney,IncreaseMoney,ExpClick,ExpUseBuilding,"
                                   "BuildingType,BuildingPrice,UseTime,UserNum,WaitNum\n"
                                   "1,5,Tower,2,10,5,1,1,1,10,10,1,0\n2,4,Hut,2,10,5,1,1,1,10,10,1,0\n");
        testing_support::WriteFile(dir_->path(), "scenes/Map.json", scene);
        for (const char* model :
             {"Bar_lvl_02", "Bar_lvl_03", "Hut_lvl_02", "Tower_lvl_01", "Cone_lvl_01", "Mast_lvl_01"})
            testing_support::WriteFile(dir_->path(), std::string("prefabs/") + model + ".json",
                                       std::string(R"({ "name": ")") + model + R"(" })");
        testing_support::WriteFile(dir_->path(), "prefabs/Broken_lvl_01.json", "{ \"name\": ");
        StartEngine(dir_->path());
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 10 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
        if (!loadScene) return;
        std::string error;
        ASSERT_TRUE(engine().assets().LoadSceneNow("Map", eng::LoadSceneMode::Single, error)) << error;
    }
    void Load(bool useRecord) {
        bool done = false;
        eng::StartDetached([](bool use, bool* flag) -> eng::Task<void> {
            co_await BuildingMgr::Instance().LoadMapAsync(use);
            *flag = true;
        }(useRecord, &done));
        for (int i = 0; i < 20 && !done; ++i) Frames(1);
        ASSERT_TRUE(done);
        Frames(2);  // the models arrive
    }
    eng::Transform* At(const std::string& path) { return BuildingMgr::Instance().BuildRoot->Find(path); }
    game::CharacterData& Character() { return game::DataMgr::Instance().characterData(); }
    std::unique_ptr<testing_support::TempDir> dir_;
};

TEST_F(BuildingMapTest, ANewGameHasTheTableLevelsAndTheStartingMoney) {
    Assets();
    Load(game::DataMgr::Instance().IsPlayed());
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Info, "加载地图"));
    EXPECT_EQ(Character().IntMoney, 1000);

    BuildingMgr& map = BuildingMgr::Instance();
    ASSERT_EQ(map.AllNodeViews().size(), 6u);
    // A node whose object is missing has no view, and neither have the nodes below it.
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "Z/M  not found"));
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "Z/M/Q  not found"));
    EXPECT_EQ(map.GetViewBySceneId(7), nullptr);
    EXPECT_EQ(map.GetViewBySceneId(8), nullptr);
    ASSERT_NE(map.GetViewBySceneId(6), nullptr);
    EXPECT_EQ(map.GetViewBySceneId(6)->Node->Path, "A/B/C");
    EXPECT_EQ(map.GetViewBySceneId(6)->transform(), At("A/B/C"));

    // B (Lv 2 under a built area) shows its model where the old one stood; the lamp stays.
    EXPECT_EQ(At("A/B/Bar_lvl_01"), nullptr);
    ASSERT_NE(At("A/B/Bar_lvl_02"), nullptr);
    EXPECT_EQ(At("A/B/Bar_lvl_02")->localPosition, glm::vec3(1.f, 0.f, 2.f));
    EXPECT_NE(At("A/B/Lamp"), nullptr);
    // Y is under an area that is not built: its models go and nothing is loaded.
    EXPECT_EQ(At("Z/Y")->childCount(), 0);
    // A top-level node of Lv 0 is left exactly as the scene has it.
    EXPECT_NE(At("T/Tower_lvl_00"), nullptr);
    EXPECT_EQ(At("T")->childCount(), 1);
}

TEST_F(BuildingMapTest, AGamePlayedBeforeItsFirstBuildingKeepsItsMoney) {
    Assets();
    // Saved after the first payment, before the first building is finished.
    Character().CurrentNeedBuildingLv = 2;
    Character().IntMoney = 640;
    Load(game::DataMgr::Instance().IsPlayed());
    EXPECT_EQ(Character().IntMoney, 640);
    EXPECT_TRUE(Character().recordedBuildings.empty());
}

TEST_F(BuildingMapTest, RecordedBuildingsShowTheirModelsAndKeepTheMoney) {
    Assets();
    Character().IntMoney = 777;
    game::Scene01Info tower;
    tower.Id = 5;
    tower.ResName = "Tower_lvl_01";
    game::Scene01Info hut;
    hut.Id = 4;
    hut.ResName = "Hut_lvl_02";
    game::DataMgr::Instance().RecordBuilding(tower);
    game::DataMgr::Instance().RecordBuilding(hut);
    Character().recordedBuildings.clear();  // the load reads them back from the bytes
    Load(true);
    EXPECT_EQ(Character().IntMoney, 777);
    ASSERT_EQ(Character().recordedBuildings.size(), 2u);
    EXPECT_EQ(Character().recordedBuildings[1].Id, 4);
    EXPECT_NE(At("T/Tower_lvl_01"), nullptr);  // recorded although its table level is 0
    EXPECT_EQ(At("T/Tower_lvl_00"), nullptr);
    EXPECT_NE(At("Z/Y/Hut_lvl_02"), nullptr);  // recorded although its area is not built
    EXPECT_NE(At("A/B/Bar_lvl_02"), nullptr);  // not recorded: the table's level
}

TEST_F(BuildingMapTest, AnUnreadableRecordCountsAsEmptyWithoutResettingTheMoney) {
    Assets();
    Character().IntMoney = 777;
    Character().reccordBytes = std::vector<std::uint8_t>{0xff, 0x01, 0x02};
    Load(true);
    EXPECT_EQ(Character().IntMoney, 777);
    EXPECT_TRUE(Character().recordedBuildings.empty());
    EXPECT_NE(At("A/B/Bar_lvl_02"), nullptr);
    EXPECT_NE(At("T/Tower_lvl_00"), nullptr);
}

TEST_F(BuildingMapTest, AnUnreadableRecordPastTheFirstBuildingIsDerivedFromTheBuildStep) {
    Assets();
    Character().IntMoney = 777;
    Character().CurrentBuildingIndex = 3;  // the tower and the hut are finished
    Character().reccordBytes = std::vector<std::uint8_t>{0xff, 0x01, 0x02};
    Load(true);
    EXPECT_EQ(Character().IntMoney, 777);
    ASSERT_EQ(Character().recordedBuildings.size(), 2u);
    EXPECT_EQ(Character().recordedBuildings[0].Id, 5);
    EXPECT_EQ(Character().recordedBuildings[1].Id, 4);
    EXPECT_NE(At("T/Tower_lvl_01"), nullptr);
    EXPECT_NE(At("Z/Y/Hut_lvl_02"), nullptr);
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Warning,
                       "[BuildingMgr] the record of finished buildings cannot be read; the 2 buildings "
                       "before build step 3 are taken as finished"));
    // The next save holds the derived record.
    const auto bytes =
        game::FuncUtil::BytesToObject<std::vector<game::Scene01Info>>(*Character().reccordBytes);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 2u);
}

TEST_F(BuildingMapTest, TheLoadEndsAtTheFirstDepthWithoutNodes) {
    Assets(
        "Id,Name,IconName,Decs,Prefab,Type,Need,IsArea,Lv,Node,IncludeBuilding,BuildingID,ResName,UseTime\n"
        "1,A,,,A,0,0,1,1,1,,0,,0\n"
        "2,Deep,,,Deep,0,0,0,1,3,,0,Cone_lvl_01,0\n");
    Load(false);
    EXPECT_EQ(BuildingMgr::Instance().AllNodeViews().size(), 1u);
    EXPECT_FALSE(resort_test::LogHas(*log_, eng::LogLevel::Error, "not found"));
}

TEST_F(BuildingMapTest, ReplacingAModel) {
    Assets();
    Load(false);
    BuildingMgr& map = BuildingMgr::Instance();
    eng::Transform* b = At("A/B");
    // Already shown: the callback runs at once and nothing is loaded.
    int calls = 0;
    auto again = map.ReplaceLocalLvWithLvInName(b, "Bar_lvl_02", [&] { ++calls; });
    eng::StartDetached(std::move(again));
    EXPECT_EQ(calls, 1);
    // An asset that does not exist: nothing is placed, the callback still runs.
    eng::StartDetached(map.ReplaceLocalLvWithLvInName(b, "Bar_lvl_09", [&] { ++calls; }));
    Frames(3);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(At("A/B/Bar_lvl_02"), nullptr);  // the old model went when the new one was asked for
    EXPECT_NE(At("A/B/Lamp"), nullptr);
    // A model that does not parse: its file and the reason are logged, the callback still runs.
    eng::StartDetached(map.ReplaceLocalLvWithLvInName(At("Z/Y"), "Broken_lvl_01", [&] { ++calls; }));
    Frames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(resort_test::LogHas(*log_, eng::LogLevel::Warning, "prefabs/Broken_lvl_01.json"));
    EXPECT_TRUE(resort_test::LogHas(*log_, eng::LogLevel::Warning, "parse error"));
    // Two replacements of the same model in one frame: the last one asked for is shown, alone.
    eng::StartDetached(map.ReplaceLocalLvWithLvInName(b, "Bar_lvl_02"));
    eng::StartDetached(map.ReplaceLocalLvWithLvInName(b, "Bar_lvl_03", [&] { ++calls; }));
    Frames(3);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(At("A/B/Bar_lvl_02"), nullptr);
    EXPECT_NE(At("A/B/Bar_lvl_03"), nullptr);
    glm::vec3 pos(9.f);
    map.ClearOld(b, "", pos);
    EXPECT_EQ(pos, glm::vec3(0.f));
}

TEST_F(BuildingMapTest, AMalformedSceneIsReportedWithItsFileAndReason) {
    Assets(kMap, R"({ "objects": [ { "name": "BeachHotel01", )", false);
    bool failed = false;
    engine().assets().LoadScene("Map", eng::LoadSceneMode::Single).Completed([&](const auto& op) {
        failed = !op.Succeeded();
    });
    Frames(2);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(resort_test::LogHas(*log_, eng::LogLevel::Error, "scenes/Map.json"));
    EXPECT_TRUE(resort_test::LogHas(*log_, eng::LogLevel::Error, "parse error"));
}

}  // namespace
