#pragma once
// Small worlds for the navigation tests.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "tests/support/EngineFixture.h"

namespace nav_test {

inline glm::mat4 At(const glm::vec3& p) { return glm::translate(glm::mat4(1.f), p); }

// A square floor of `size` centred on the origin.
inline eng::NavMeshGeometry Floor(float size = 30.f) {
    eng::NavMeshGeometry g;
    g.AddPlane(At({0.f, 0.f, 0.f}), {size, size});
    return g;
}

// The floor with a wall across it at z = 0, from x = -8 to 8: walks from -z to +z go around it.
inline eng::NavMeshGeometry FloorWithWall() {
    eng::NavMeshGeometry g = Floor();
    g.AddObstacleBox(At({0.f, 1.f, 0.f}), {16.f, 2.f, 1.f});
    return g;
}

class NavTest : public testing_support::EngineTest {
protected:
    eng::NavSystem& nav() { return engine().System<eng::NavSystem>(); }
    eng::Scene* scene() { return engine().scenes().activeScene(); }

    eng::NavMesh* Install(const eng::NavMeshGeometry& g) {
        std::string error;
        auto mesh = eng::NavMesh::Build(g, {}, &error);
        EXPECT_TRUE(mesh) << error;
        return nav().SetMesh(scene(), std::move(mesh));
    }

    eng::NavMeshAgent* Spawn(const glm::vec3& at, const std::string& name = "Agent") {
        auto* go = eng::GameObject::Create(name);
        go->transform()->SetPosition(at);
        return go->AddComponent<eng::NavMeshAgent>();
    }

    // Frames until `done` holds (checked after each frame); -1 when it never does.
    int RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 1; i <= maxFrames; ++i) {
            Frames(1);
            if (done()) return i;
        }
        return -1;
    }

    // The tourists' arrival test.
    static bool Arrived(const eng::NavMeshAgent* a) { return a->remainingDistance() <= a->stoppingDistance; }
};

inline float Ground(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace nav_test
