#pragma once
// Battle tests run on the repository's assets plus a few table rows of their own (appended to a
// copy made once per test process), with the config store, the resource manager and the pools
// started as the game starts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/CombatBase.h"
#include "game/battle/SkillCaster.h"
#include "game/config/ConfigMgr.h"
#include "game/resources/ResMgr.h"
#include "game/resources/ResPoolMgr.h"
#include "game/resources/SceneObjectPool.h"
#include "tests/support/EngineFixture.h"

namespace battle_test {

// Rows the shipped tables do not have: rules that no real skill needs.
inline const char* kExtraSkills =
    // A critical skill that always fires, one that never does, and a second attack-form skill.
    "2901,Sure Critical,3,test,1,7,0,0,0,0,9,10000,1,1,0,0,1,2,20,0,2,0,1,0,29010,0,,,,0,0\n"
    "2902,Never Critical,3,test,1,7,0,0,0,0,9,0,1,1,0,0,1,2,20,0,2,0,1,0,29010,0,,,,0,0\n"
    "2903,Late Jab,3,test,1,1,0,0,0,0,0,10000,1,1,0,0,1,2,20,0,2,0,1,0,10030,0,,,,0,0\n";
inline const char* kExtraBuffs =
    "29010,Critical Test,0,,,1,Atk,20000,Damage,0,0,0,0,0,0,0\n"
    "29020,Bad Source,0,,,3,Atk,10000,Damage,0,0,0,0,0,0,0\n"
    "29021,Bad Source Heal,0,,,3,Atk,10000,HpNow,0,0,0,0,0,0,0\n"
    "29022,Bad Attribute,0,,,1,Def,10000,Damage,0,0,0,0,0,0,0\n"
    "29030,Source Life,0,,,1,HPMaxBattle,1000,Damage,0,0,0,0,0,0,0\n"
    "29040,Thin Cut,0,,,1,Atk,500,Damage,0,0,0,0,0,0,0\n";

inline void Append(const std::filesystem::path& file, const std::string& rows) {
    std::ofstream(file, std::ios::app | std::ios::binary) << rows;
}

// The copy of the assets the battle tests read.
inline const std::string& TestAssets() {
    static testing_support::TempDir dir;
    static const std::string path = [] {
        namespace fs = std::filesystem;
        const fs::path to = fs::path(dir.path()) / "assets";
        fs::copy(IR_SOURCE_ASSETS, to, fs::copy_options::recursive);
        Append(to / "config" / "Skill.csv", kExtraSkills);
        Append(to / "config" / "Buff.csv", kExtraBuffs);
        // The tests bring their own progress controller: a start scene with the manager alone.
        testing_support::WriteFile(
            to.string(), "scenes/GameStart.json",
            R"({"objects": [{"name": "GameMgr", "components": [{"type": "GameMgr"}]}]})");
        // A small stand-in for the resort: a scene of its own and, until the resort brings its
        // own, the coin effect its tourists pay with.
        testing_support::WriteFile(to.string(), "scenes/TestResort.json",
                                   R"({"name": "TestResort", "objects": [
                                        {"name": "Main Camera", "tag": "MainCamera",
                                         "transform": {"position": [0, 10, -10], "rotation": [45, 0, 0]},
                                         "components": [{"type": "Camera"}]},
                                        {"name": "Beach"}]})");
        if (!fs::exists(to / "prefabs" / "Fx_Money.json"))
            testing_support::WriteFile(to.string(), "prefabs/Fx_Money.json",
                                       R"({"name": "Fx_Money", "children": [{"name": "Coin"}]})");
        return to.string();
    }();
    return path;
}

class BattleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StartEngine(TestAssets());
        game::ResPoolMgr::Instance().Init();
        game::ResMgr::Instance().Init();
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 20 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
    }

    // A unit at pos, turned by yaw degrees about the up axis (0 faces +z).
    game::CombatBase* Unit(const std::string& name, glm::vec3 pos, float yaw = 0.f, int hp = 100) {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles({0.f, yaw, 0.f});
        auto* c = go->AddComponent<game::CombatBase>();
        c->SetCurrentHp(hp);
        return c;
    }
    static game::SkillCaster::Receivers Refs(std::initializer_list<game::CombatBase*> units) {
        game::SkillCaster::Receivers out;
        for (auto* u : units) out.emplace_back(static_cast<game::ISkillReceiver*>(u));
        return out;
    }
    static game::SkillCaster& caster() { return game::SkillCaster::Instance(); }

    // Prepares the pools and waits for their templates.
    void Pools(std::initializer_list<std::string> names, int capacity = 2) {
        for (const auto& n : names) game::ResPoolMgr::Instance().InitPool(n, capacity);
        Frames(2);
        for (const auto& n : names) {
            auto* p = game::ResPoolMgr::Instance().FindPool(n).Get();
            ASSERT_TRUE(p && p->hasTemplate()) << n;
        }
    }
    static game::SceneObjectPool* Pool(const std::string& name) {
        return game::ResPoolMgr::Instance().FindPool(name).Get();
    }
    static std::size_t Out(const std::string& name) {
        auto* p = Pool(name);
        return p ? p->OutCount() : 0;
    }

    eng::Camera* MakeCamera(glm::vec3 pos = {0.f, 9.f, -9.f}, glm::vec3 euler = {40.f, 0.f, 0.f}) {
        eng::GameObject* go = eng::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<eng::Camera>();
    }

    // Frames of 1/30 s until pred holds; false if it did not within the limit.
    template <class Pred>
    bool FramesUntil(Pred pred, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }
};

}  // namespace battle_test
