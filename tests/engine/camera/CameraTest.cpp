/*
 * Checks the mapping between screen and world, the choice of the main camera, and how a brain
 * moves the real camera on to the winning virtual camera. Rig changes reach the camera during a
 * frame, so the tests alter a rig, step with Frames and then compare. A shake starts at an impulse
 * source, is tracked by the impulse manager and shows up as an offset through a listener on the
 * virtual camera. The last test builds such a rig from a JSON prefab and expects the same
 * placement rules to hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/assets/AssetLoader.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/Impulse.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Camera;
using eng::GameObject;

// Compares each axis on its own, so the distance between the points may exceed tol slightly, by up
// to a factor of sqrt(3).
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Removes the part of the offset that runs along the ray and measures the rest. The direction must
// have unit length. A point behind the origin can also give 0, so callers check the side
// separately.
float DistanceToRay(const eng::Ray& r, const glm::vec3& p) {
    const glm::vec3 d = p - r.origin;
    return glm::length(d - r.direction * glm::dot(d, r.direction));
}

class CameraTest : public testing_support::EngineTest {
protected:
    Camera* MakeMainCamera() {
        GameObject* go = GameObject::Create("MainCamera");
        // Camera::main goes by this tag; an enabled camera without it is not picked.
        go->tag = "MainCamera";
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ScreenPointsRoundTrip) {
    eng::Screen::SetResolution(800, 600);
    struct Case {
        bool ortho;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.ortho ? "orthographic" : "perspective");
        GameObject* go = GameObject::Create("Cam");
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographic = c.ortho;
        cam->orthographicSize = 20.f;
        cam->fieldOfView = 50.f;
        go->transform()->SetPosition({10, 50, -30});
        go->transform()->SetEulerAngles({45, 30, 0});
        const glm::vec3 pos = go->transform()->position();
        const glm::vec3 fwd = go->transform()->forward(), up = go->transform()->up(),
                        right = go->transform()->right();

        // Known places: the view centre, the top edge and the right edge, 40 units ahead.
        const float halfH = c.ortho ? 20.f : 40.f * std::tan(glm::radians(25.f));
        // Half the view height at 40 units is 20 in orthographic mode and 40 * tan(25°), about
        // 18.65, in perspective, as fieldOfView is the full vertical angle. The 4:3 screen widens
        // these to about 26.67 and 24.87.
        const float halfW = halfH * 800.f / 600.f;
        // Screen z is the distance along the view direction, and screen y grows upwards, so the
        // top edge is at 600.
        ExpectNear(cam->WorldToScreenPoint(pos + fwd * 40.f), {400, 300, 40}, 1e-2f, "centre");
        ExpectNear(cam->WorldToScreenPoint(pos + fwd * 40.f + up * halfH), {400, 600, 40}, 1e-2f, "top edge");
        ExpectNear(cam->WorldToScreenPoint(pos + fwd * 40.f + right * halfW), {800, 300, 40}, 1e-2f,
                   "right edge");

        for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(25, 3, 10), glm::vec3(-12, 20, 40)}) {
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            // The way back needs the depth in s.z; the ray below drops it and can recover only the
            // line through the point.
            ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-2f, "screen to world");
            const eng::Ray ray = cam->ScreenPointToRay(glm::vec2(s));
            EXPECT_NEAR(DistanceToRay(ray, p), 0.f, 1e-2f);
            EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.f) << "the ray points at the scene";
            if (c.ortho) ExpectNear(ray.direction, fwd, 1e-5f, "orthographic rays run along the view");
        }
        // The pixel under the cursor hits the ground where the point is.
        const glm::vec3 ground(5, 0, 12);
        float enter = 0;
        const eng::Ray ray = cam->ScreenPointToRay(glm::vec2(cam->WorldToScreenPoint(ground)));
        // Must be an ASSERT: enter means nothing unless the ray hits the plane.
        ASSERT_TRUE(eng::Plane({0, 1, 0}, {0, 0, 0}).Raycast(ray, enter));
        ExpectNear(ray.GetPoint(enter), ground, 1e-2f, "ground hit");
        eng::Destroy(go);
        // Destroy is deferred, so this frame removes the camera before the next projection is
        // tried.
        Frames(1);
    }
}

TEST_F(CameraTest, MainCameraIsTheEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = MakeMainCamera();
    EXPECT_EQ(Camera::main(), cam);
    // Disabling takes effect at once; no frame is needed before main changes.
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    eng::Destroy(cam->gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    // Only the untagged camera is left, which is still listed though it is never main.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, BrainFollowsTheHighestPriorityCamera) {
    Camera* cam = MakeMainCamera();
    cam->orthographic = true;
    auto* brain = cam->gameObject()->AddComponent<eng::CameraBrain>();

    // Ten up and ten back with a 45 degree pitch points the rig straight at its target. The
    // differing lens sizes reveal which rig drives the camera.
    auto makeRig = [](const char* name, int priority, glm::vec3 targetAt, float size) {
        GameObject* target = GameObject::Create(std::string(name) + "Target");
        target->transform()->SetPosition(targetAt);
        auto* v = GameObject::Create(name)->AddComponent<eng::VirtualCamera>();
        v->priority = priority;
        v->follow = target->transform();
        v->followOffset = {0, 10, -10};
        v->lens.orthographicSize = size;
        v->transform()->SetEulerAngles({45, 0, 0});
        return v;
    };
    auto* low = makeRig("Low", 10, {0, 0, 0}, 30.f);
    auto* high = makeRig("High", 20, {100, 0, 0}, 60.f);

    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), high);
    EXPECT_TRUE(high->IsLive());
    // Target (100, 0, 0) plus offset (0, 10, -10): the offset is not turned by the rig's own
    // pitch.
    ExpectNear(cam->transform()->position(), {100, 10, -10}, 1e-4f, "on the live rig");
    EXPECT_FLOAT_EQ(cam->orthographicSize, 60.f);
    ExpectNear(cam->transform()->forward(), high->transform()->forward(), 1e-5f, "rotation");

    high->follow->SetPosition({120, 0, 5});  // the target moves: the view follows in the same frame
    Frames(1);
    ExpectNear(cam->transform()->position(), {120, 10, -5}, 1e-4f, "following");

    high->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), low);
    ExpectNear(cam->transform()->position(), {0, 10, -10}, 1e-4f, "fallback rig");
    EXPECT_FLOAT_EQ(cam->orthographicSize, 30.f);

    // On equal priority the one enabled last wins.
    high->priority = 10;
    // Enabling it again makes it the most recent of the two rigs that now share priority 10.
    high->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), high);

    // A destroyed target leaves the rig where it was.
    eng::Destroy(high->follow->gameObject());
    // The first frame carries out the destruction; the second runs with the follow target already
    // gone.
    Frames(2);
    ExpectNear(cam->transform()->position(), {120, 10, -5}, 1e-4f, "target gone");
}

TEST_F(CameraTest, ImpulseShakeDecaysToZero) {
    Camera* cam = MakeMainCamera();
    cam->gameObject()->AddComponent<eng::CameraBrain>();
    auto* vcam = GameObject::Create("VCam")->AddComponent<eng::VirtualCamera>();
    vcam->transform()->SetPosition({0, 20, -20});
    vcam->gameObject()->AddComponent<eng::ImpulseListener>();

    GameObject* far = GameObject::Create("FarListener");
    far->transform()->SetPosition({5000, 0, 0});
    auto* farListener = far->AddComponent<eng::ImpulseListener>();

    auto* source = GameObject::Create("Shaker")->AddComponent<eng::ImpulseSource>();
    // Resets to the default definition first, so only the three times below differ from it.
    source->definition = {};
    source->definition.attackTime = 0.05f;
    source->definition.sustainTime = 0.2f;
    source->definition.decayTime = 0.6f;
    const float total = source->definition.totalTime();
    // The brain has to place the camera on the rig before the rest position is read; otherwise
    // base would hold the pose from before that move.
    Frames(1);
    const glm::vec3 base = cam->transform()->position();

    source->GenerateImpulse(glm::vec3(0, -2, 0));
    std::vector<float> offsets;
    bool farMoved = false;
    const double start = eng::Time::time();
    // The extra 0.1 s runs a few frames past the end, so the camera's return to rest is covered
    // too.
    while (eng::Time::time() - start < total + 0.1) {
        Frames(1);
        const glm::vec3 off = cam->transform()->position() - base;
        EXPECT_NEAR(off.x, 0.f, 1e-5f);
        EXPECT_NEAR(off.z, 0.f, 1e-5f);  // the shake runs along the impulse
        const float t = static_cast<float>(eng::Time::time() - start);
        // The impulse has magnitude 2 and the envelope scales it, so their product bounds the
        // swing at any moment.
        EXPECT_LE(std::abs(off.y), 2.f * source->definition.Envelope(t) + 1e-4f)
            << "within the envelope at " << t;
        offsets.push_back(std::abs(off.y));
        farMoved = farMoved || glm::length(farListener->Offset()) > 0.f;
    }
    // The results of max_element are dereferenced below, so the loop must yield at least three
    // samples or both ranges would be empty.
    const std::size_t third = offsets.size() / 3;
    const float early =
        *std::max_element(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(third));
    const float late = *std::max_element(offsets.end() - static_cast<std::ptrdiff_t>(third), offsets.end());
    EXPECT_GT(early, 1.f);
    EXPECT_LT(late, early * 0.5f);
    // Compared exactly and not within a tolerance: no trace of the offset may remain.
    EXPECT_EQ(cam->transform()->position(), base) << "back on the rig once the shake is over";
    EXPECT_EQ(eng::ImpulseManager::Get().activeCount(), 0u);
    EXPECT_FALSE(farMoved) << "a listener out of reach does not shake";
}

TEST_F(CameraTest, RigFromAPrefab) {
    testing_support::TempDir assets;
    // The follow path is relative to VCam and names a sibling listed after it, so references can
    // be resolved only once the whole tree exists.
    testing_support::WriteFile(assets.path(), "prefabs/Rig.json", R"({
      "name": "Rig",
      "children": [
        {"name": "VCam", "components": [{"type": "VirtualCamera", "priority": 15, "follow": "../Focus",
                                          "followOffset": [0, 50, -50], "lens": {"orthographicSize": 120}},
                                         {"type": "ImpulseListener", "gain": 0.5}]},
        {"name": "Focus", "transform": {"position": [7, 0, 3]}},
        {"name": "Shaker", "components": [{"type": "ImpulseSource", "definition": {"decayTime": 2}}]}
      ]})");
    StartEngine(assets.path());
    // Made after StartEngine so that the camera belongs to the engine that loads the prefab.
    Camera* cam = MakeMainCamera();
    cam->orthographic = true;
    cam->gameObject()->AddComponent<eng::CameraBrain>();
    auto op = engine().assets().Instantiate("Rig");
    Frames(2);
    ASSERT_TRUE(op.Succeeded()) << op.Error();
    auto* vcam = op.Result()->transform()->Find("VCam")->gameObject()->GetComponent<eng::VirtualCamera>();
    ASSERT_NE(vcam, nullptr);
    EXPECT_EQ(vcam->priority, 15);
    ASSERT_TRUE(vcam->follow);
    EXPECT_EQ(vcam->follow->gameObject()->name(), "Focus");
    EXPECT_FLOAT_EQ(vcam->lens.orthographicSize, 120.f);
    EXPECT_FLOAT_EQ(vcam->lens.fieldOfView, 60.f) << "unset lens fields keep their defaults";
    EXPECT_FLOAT_EQ(vcam->GetComponent<eng::ImpulseListener>()->gain, 0.5f);
    auto* src = op.Result()->transform()->Find("Shaker")->gameObject()->GetComponent<eng::ImpulseSource>();
    EXPECT_FLOAT_EQ(src->definition.decayTime, 2.f);
    // Focus at (7, 0, 3) plus the offset (0, 50, -50) gives (7, 50, -47).
    ExpectNear(cam->transform()->position(), {7, 50, -47}, 1e-4f, "camera on the prefab rig");
    EXPECT_FLOAT_EQ(cam->orthographicSize, 120.f);
    // Guards the JSON above: a key that matches no field would be reported in the log.
    EXPECT_FALSE(log_->Contains(eng::LogLevel::Warning, "has no field"));
}

}  // namespace
