#pragma once
// Shared set-up of the resort tests: config tables loaded, pools ready, and the resort entered
// the way the game enters it (scene load, then the start sequence from the load's completion).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetLoader.h"
#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/config/ConfigMgr.h"
#include "game/config/Scene01Info.h"
#include "game/data/DataMgr.h"
#include "game/resort/BuildingMgr.h"
#include "game/resort/ResortBootstrap.h"
#include "game/resort/TouristSystem.h"
#include "game/resources/ResPoolMgr.h"
#include "tests/game/resort/LogSearch.h"
#include "tests/support/EngineFixture.h"

namespace resort_test {

class ResortTest : public testing_support::EngineTest {
protected:
    // Loads every config table of the current assets folder.
    void LoadConfig() {
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 20 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
        game::ResPoolMgr::Instance().Init();
    }

    // Every Scene01 row as a finished building: the record of a resort built to the end.
    static std::vector<game::Scene01Info> EveryBuilding() {
        std::vector<game::Scene01Info> all;
        if (const auto* t = game::ConfigMgr::Instance().getTable("Scene01"))
            for (const auto& [key, row] : *t) {
                auto info = game::ConfigMgr::DicToObject<game::Scene01Info>(row);
                if (info.IsArea == 0) all.push_back(info);
            }
        return all;
    }

    // A player who has played, with this record of finished buildings.
    static void PlayedWithRecord(const std::vector<game::Scene01Info>& record) {
        game::DataMgr& data = game::DataMgr::Instance();
        data.characterData().Level = 2;
        for (const auto& r : record) data.RecordBuilding(r);
    }

    // Loads the scene and enters the resort; true once the start sequence has finished.
    bool EnterResort(const std::string& scene = game::ResortBootstrap::kSceneName, int maxFrames = 120) {
        entered_ = false;
        engine().assets().LoadScene(scene, eng::LoadSceneMode::Single).Completed([this](const auto& op) {
            if (!op.Succeeded()) return;
            eng::StartDetached(Enter());
        });
        for (int i = 0; i < maxFrames && !entered_; ++i) Frames(1);
        return entered_;
    }

    // A seeded run in the finished resort with this many tourists put ashore at the jetty.
    bool EnterFinishedResortWith(std::uint64_t seed, int tourists) {
        eng::Random::Seed(seed);
        LoadConfig();
        PlayedWithRecord(EveryBuilding());
        if (!EnterResort()) return false;
        eng::Transform* drop = game::BuildingMgr::Instance().BuildRoot->Find("Harbour/JettyDrop");
        if (!drop) return false;
        for (int i = 0; i < tourists; ++i) game::TouristSystem::Instance().CreateTourist(drop);
        return true;
    }

private:
    eng::Task<void> Enter() {
        co_await game::ResortBootstrap::EnterResort();
        entered_ = true;
    }
    bool entered_ = false;
};

}  // namespace resort_test
