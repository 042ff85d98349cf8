#pragma once
// A flat test ground with hand-made map nodes, facilities and tourists, over the small tables of
// tests/fixtures/resort (Building01 rows 1-6 belong to the scene ids 11-16).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/ai/BehaviorTree.h"
#include "engine/ai/BehaviorTreeAsset.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "game/battle/FxMgr.h"
#include "game/config/ConfigMgr.h"
#include "game/data/DataMgr.h"
#include "game/resort/BuildingNodeView.h"
#include "game/resort/Tourist.h"
#include "game/resort/TouristSystem.h"
#include "game/resources/ResPoolMgr.h"
#include "tests/game/resort/LogSearch.h"
#include "tests/support/EngineFixture.h"

namespace resort_test {

// Scene ids of the fixture's Building01 rows.
enum Sid { kBar = 11, kCafe = 12, kPool = 13, kHouse = 14, kLounger = 15, kPier = 16 };

class ResortWorld : public testing_support::EngineTest {
protected:
    void SetUp() override {
        testing_support::EngineTest::SetUp();
        StartEngine(Fixtures() + "/resort");
        game::ConfigMgr::Instance().Init();
        for (int i = 0; i < 20 && !game::ConfigMgr::InitFinished(); ++i) Frames(1);
        ASSERT_TRUE(game::ConfigMgr::InitFinished());
        game::ResPoolMgr::Instance().Init();
        game::TouristSystem::Instance().Init();
        game::FxMgr::Instance().LoadResAsync_HudText();
        eng::NavMeshGeometry g;
        g.AddPlane(glm::mat4(1.f), {80.f, 80.f});
        std::string error;
        auto mesh = eng::NavMesh::Build(g, {}, &error);
        ASSERT_TRUE(mesh) << error;
        engine().System<eng::NavSystem>().SetMesh(engine().scenes().activeScene(), std::move(mesh));
        Frames(2);  // the pools' templates arrive
    }

    // A map node object carrying the view of a node with this scene id.
    eng::Transform* Node(int sceneId, const glm::vec3& at = {0.f, 0.f, 0.f},
                         const std::string& resName = "") {
        eng::GameObject* go = eng::GameObject::Create("Node" + std::to_string(sceneId));
        go->transform()->SetPosition(at);
        auto info = std::make_shared<game::Scene01Info>();
        info->Id = sceneId;
        info->ResName = resName;
        auto* view = go->AddComponent<game::BuildingNodeView>();
        view->Node = std::make_shared<game::BuildingNode>(2, info);
        return go->transform();
    }

    // A component on an object inside a model under the node, like the models the map hangs
    // there; `configure` runs on it before it wakes.
    template <class T, class F>
    T* Inside(eng::Transform* node, const glm::vec3& local, float yawDegrees, F configure,
              const std::string& model = "Model") {
        eng::Transform* m = node->Find(model);
        if (!m) m = eng::GameObject::Create(model, node)->transform();
        eng::GameObject* go = eng::GameObject::Create(std::string(T::StaticTypeName()), m);
        go->SetActive(false);
        go->transform()->localPosition = local;
        go->transform()->SetLocalEulerAngles({0.f, yawDegrees, 0.f});
        T* c = go->AddComponent<T>();
        configure(*c);
        go->SetActive(true);
        return c;
    }
    template <class T>
    T* Inside(eng::Transform* node, const glm::vec3& local = {0.f, 0.f, 0.f}, float yawDegrees = 0.f) {
        return Inside<T>(node, local, yawDegrees, [](T&) {});
    }

    // A tourist standing at `at`, already on the mesh.
    game::Tourist* MakeTourist(const glm::vec3& at, const std::string& name = "Tourist") {
        eng::GameObject* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->AddComponent<eng::Animator>()->SetController("TouristAnimator");
        go->AddComponent<eng::NavMeshAgent>()->speed = 7.f;
        return go->AddComponent<game::Tourist>();
    }

    // Runs a tree made of this JSON on the tourist's object.
    eng::BehaviorTree* RunTree(game::Tourist* t, const std::string& json) {
        std::string error;
        auto asset = eng::BehaviorTreeAsset::Parse(json, "test tree", error);
        EXPECT_TRUE(asset) << error;
        auto* tree = t->gameObject()->AddComponent<eng::BehaviorTree>();
        tree->SetTree(asset);
        tree->EnableBehavior();
        return tree;
    }

    // Frames until done() holds; false when it never does.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 1800) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    static bool StandsOn(const game::Tourist* t, const eng::Transform* place) {
        const glm::vec3 a = t->transform()->position();
        const glm::vec3 b = place->position();
        return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z) < 1e-4f;
    }

    int Money() { return game::DataMgr::Instance().characterData().IntMoney; }
    int Exp() { return game::DataMgr::Instance().characterData().CurrentLvExp; }
};

}  // namespace resort_test
