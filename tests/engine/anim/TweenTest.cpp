/*
 * Runs tweens on an engine whose frames are stepped by hand and compares what they write with
 * values worked out on paper. Each test that moves something builds its targets, starts tweens on
 * them, and then calls Step, which advances a quarter second per frame, so a one-second tween
 * takes four frames. Results are read straight from the transforms and colour holders, or
 * collected by lambdas that capture the test's locals by reference. Those locals therefore have to
 * outlive the tweens still running on them. The curve test is the exception: it calls the easing
 * functions directly and runs no frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/anim/IColorTarget.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Ease;

// A graphic as the UI module will have one: a component with a colour.
class TestGraphic : public eng::Component, public eng::IColorTarget {
    ENG_COMPONENT(TestGraphic)
public:
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    glm::vec4 GetColor() const override { return color; }
    void SetColor(const glm::vec4& c) override { color = c; }
};

// A colour holder that is not a scene object (a material).
struct TestMaterial : eng::IColorTarget {
    glm::vec4 color{0.f, 0.f, 0.f, 1.f};
    glm::vec4 GetColor() const override { return color; }
    void SetColor(const glm::vec4& c) override { color = c; }
};

// A one-second tween is at half time after two steps and at its end after four, without rounding
// error that could push the end into a fifth frame.
constexpr double kStep = 0.25;  // exact in binary: progress lands on 0.5 and 1.0

// Shorter values are padded with zeros to four components, so one comparison serves floats,
// vectors and colours. The label tells which tween failed, since the calls come from a loop.
void ExpectNear(const glm::vec4& a, const glm::vec4& b, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " component " << i;
}

class TweenTest : public testing_support::EngineTest {
protected:
    void Step(int frames) { engine().RunFrames(frames, kStep); }
    eng::Transform* MakeTransform(const char* name = "T", eng::Transform* parent = nullptr) {
        return eng::GameObject::Create(name, parent)->transform();
    }
};

TEST_F(TweenTest, EasingCurvesMapToTheirNamedShapes) {
    struct Case {
        Ease ease;
        float at25, at50;
    };
    // The expected numbers come from the curve formulas, not from the engine. OutQuad at 0.25 is 1
    // - 0.75 * 0.75 = 0.4375, and OutCirc there is sqrt(1 - 0.75 * 0.75) = sqrt(1 - 0.5625).
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InQuad, 0.0625f, 0.25f},
        {Ease::OutQuad, 0.4375f, 0.75f},
        {Ease::InOutQuad, 0.125f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f},
        {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::OutQuart, 0.68359375f, 0.9375f},
        {Ease::OutCirc, std::sqrt(1.f - 0.5625f), std::sqrt(0.75f)},
        {Ease::InCirc, 1.f - std::sqrt(1.f - 0.0625f), 1.f - std::sqrt(0.75f)},
        {Ease::OutSine, std::sin(0.25f * 3.14159265f / 2), std::sin(0.5f * 3.14159265f / 2)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(eng::EaseValue(c.ease, 0.25f), c.at25, 1e-5f) << eng::EaseName(c.ease);
        EXPECT_NEAR(eng::EaseValue(c.ease, 0.5f), c.at50, 1e-5f) << eng::EaseName(c.ease);
    }
    // Every curve starts at 0 and ends at 1, the overshooting ones included.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        // The cast relies on the enumerators being numbered without gaps from 0 to InOutBounce. A
        // curve declared after InOutBounce is not reached unless the loop's bound changes too.
        const auto e = static_cast<Ease>(i);
        EXPECT_EQ(eng::EaseValue(e, 0.f), 0.f) << eng::EaseName(e);
        EXPECT_EQ(eng::EaseValue(e, 1.f), 1.f) << eng::EaseName(e);
        // Names must survive the round trip, so two curves sharing one name would fail here.
        EXPECT_EQ(eng::EaseFromName(eng::EaseName(e)), e);
    }
    // An unknown name gives an empty optional and not the default curve, which leaves the choice
    // of a fallback to the caller.
    EXPECT_FALSE(eng::EaseFromName("Wobble").has_value());
    EXPECT_EQ(eng::kDefaultEase, Ease::OutQuad);
}

// Every kind of tween: the default ease-out at the midpoint, the exact end value afterwards.
TEST_F(TweenTest, TweensPassTheCurveMidpointAndEndExactlyOnTarget) {
    // With the parent at x = 10 and a scale of 2, the world target (20, 4, 0) is the local
    // position (5, 2, 0). A tween that wrote the world target as a local position would end at x =
    // 50.
    auto* parent = MakeTransform("Parent");
    parent->localPosition = {10.f, 0.f, 0.f};
    parent->localScale = glm::vec3(2.f);
    auto* move = MakeTransform("Move", parent);
    auto* local = MakeTransform("Local");
    auto* axis = MakeTransform("Axis");
    // Non-zero x and z make it visible if a tween of y alone overwrites the other axes.
    axis->localPosition = {1.f, 2.f, 3.f};
    auto* scale = MakeTransform("Scale");
    auto* rot = MakeTransform("Rot");
    auto* graphic = eng::GameObject::Create("G")->AddComponent<TestGraphic>();
    auto* faded = eng::GameObject::Create("F")->AddComponent<TestGraphic>();
    faded->color = {0.2f, 0.4f, 0.6f, 1.f};
    // Lies outside the tweened range of 2 to 10, so an update action that never ran cannot pass
    // for a result.
    float value = -1.f;
    glm::vec3 vec(0.f);
    glm::vec2 got(0.f);
    glm::vec2 field(4.f, 8.f);

    // 1 - 0.5 * 0.5 = 0.75. None of the tweens below sets an ease, so this also proves that the
    // default curve is the one applied.
    const float mid = 0.75f;  // OutQuad at half time
    struct Check {
        std::string name;
        // A function and not a stored value, because the same check is read twice, at half time
        // and at the end.
        std::function<glm::vec4()> read;
        glm::vec4 atMid, atEnd;
    };
    std::vector<Check> checks;
    // The start is passed in by hand, so a tween that reads a wrong start misses the midpoint. For
    // LocalMoveY from 2 to 6 the midpoint is 2 + 4 * 0.75 = 5.
    auto add = [&](std::string n, std::function<glm::vec4()> read, glm::vec4 from, glm::vec4 to) {
        checks.push_back({std::move(n), std::move(read), from + (to - from) * mid, to});
    };

    eng::tween::Move(move, {20.f, 4.f, 0.f}, 1.f);  // world position under a scaled, moved parent
    add("Move", [&] { return glm::vec4(move->position(), 0.f); }, {10.f, 0.f, 0.f, 0.f},
        {20.f, 4.f, 0.f, 0.f});
    eng::tween::LocalMove(local, {0.f, -4.f, 8.f}, 1.f);
    add("LocalMove", [&] { return glm::vec4(local->localPosition, 0.f); }, glm::vec4(0.f),
        {0.f, -4.f, 8.f, 0.f});
    eng::tween::LocalMoveY(axis, 6.f, 1.f);
    add("LocalMoveY", [&] { return glm::vec4(axis->localPosition, 0.f); }, {1.f, 2.f, 3.f, 0.f},
        {1.f, 6.f, 3.f, 0.f});
    eng::tween::Scale(scale, 3.f, 1.f);
    add("Scale", [&] { return glm::vec4(scale->localScale, 0.f); }, {1.f, 1.f, 1.f, 0.f},
        {3.f, 3.f, 3.f, 0.f});
    eng::tween::Rotate(rot, {0.f, 90.f, 0.f}, 1.f);
    // Only the y angle is compared: 67.5 degrees at half time, 90 at the end.
    add("Rotate", [&] { return glm::vec4(0.f, rot->eulerAngles().y, 0.f, 0.f); }, glm::vec4(0.f),
        {0.f, 90.f, 0.f, 0.f});
    eng::tween::Color(graphic, {0.f, 0.5f, 1.f, 0.f}, 1.f);
    add("Color", [&] { return graphic->color; }, {1.f, 1.f, 1.f, 1.f}, {0.f, 0.5f, 1.f, 0.f});
    eng::tween::Fade(faded, 0.f, 1.f);
    add("Fade", [&] { return faded->color; }, {0.2f, 0.4f, 0.6f, 1.f}, {0.2f, 0.4f, 0.6f, 0.f});
    eng::tween::Value(2.f, 10.f, 1.f, [&](float v) { value = v; });
    add("Value float", [&] { return glm::vec4(value, 0.f, 0.f, 0.f); }, {2.f, 0.f, 0.f, 0.f},
        {10.f, 0.f, 0.f, 0.f});
    eng::tween::Value(glm::vec3(0.f), glm::vec3(4.f, -4.f, 2.f), 1.f, [&](const glm::vec3& v) { vec = v; });
    add("Value vec3", [&] { return glm::vec4(vec, 0.f); }, glm::vec4(0.f), {4.f, -4.f, 2.f, 0.f});
    // The start (4, 8) comes from the getter, which gives (1, 2) at half time. Since got begins at
    // the end value (0, 0), the midpoint check is what proves that the setter ran.
    eng::tween::To([&] { return field; }, [&](const glm::vec2& v) { field = got = v; }, glm::vec2(0.f), 1.f);
    add(
        "To vec2", [&] { return glm::vec4(got, 0.f, 0.f); }, {4.f, 8.f, 0.f, 0.f}, glm::vec4(0.f));

    // Holds only while every tween above has exactly one check, so a new tween needs its own add
    // call.
    EXPECT_EQ(eng::tween::ActiveCount(), static_cast<int>(checks.size()));
    Step(2);
    for (const auto& c : checks) ExpectNear(c.read(), c.atMid, c.name + " at half time");
    Step(2);
    for (const auto& c : checks) ExpectNear(c.read(), c.atEnd, c.name + " at the end");
    EXPECT_EQ(axis->localPosition, glm::vec3(1.f, 6.f, 3.f));  // exact, not merely near
    EXPECT_EQ(local->localPosition, glm::vec3(0.f, -4.f, 8.f));
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(eng::tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayReadsTheStartWhenItEndsAndCompletionRunsOnce) {
    auto* t = MakeTransform();
    int done = 0;
    // The delay and the run last two frames each. When the run begins x is 4, so halfway through
    // it stands at 4 + (10 - 4) * 0.5 = 7. Had the start been read at creation, it would be 5.
    eng::Tween tw =
        eng::tween::LocalMoveX(t, 10.f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] {
            ++done;
        });
    Step(1);
    EXPECT_EQ(t->localPosition.x, 0.f);  // still waiting
    t->localPosition.x = 4.f;            // moved by something else during the delay
    Step(2);                             // delay over at 0.5, then 0.25 of 0.5 run
    EXPECT_NEAR(t->localPosition.x, 7.f, 1e-5f);
    EXPECT_TRUE(tw.IsActive());
    Step(1);
    EXPECT_EQ(t->localPosition.x, 10.f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tw.IsActive());
    // Runs well past the end to show that the completion action is not repeated.
    Step(4);
    EXPECT_EQ(done, 1);
}

// Starts a one-frame tween from its first Update, chained to a two-frame one.
class TweenStarter : public eng::Component {
    ENG_COMPONENT(TweenStarter)
public:
    // Belongs to the test, which must set it before the first frame because the completion action
    // writes through it unchecked.
    std::vector<float>* seen = nullptr;
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        eng::Transform* t = transform();
        // Copied to a local so that the lambdas capture the pointer itself and not this component.
        std::vector<float>* out = seen;
        eng::tween::LocalMoveX(t, 1.f, 0.25f).SetEase(Ease::Linear).OnComplete([t, out] {
            // Made inside a completion action, this tween also waits for the next frame before it
            // counts: from 1 it reaches 2 in frame 3 and 3 in frame 4.
            eng::tween::LocalMoveX(t, 3.f, 0.5f).SetEase(Ease::Linear).OnComplete([out] {
                out->push_back(-1.f);
            });
        });
    }
};

TEST_F(TweenTest, TweensCountFromTheFrameAfterTheOneTheyWereMadeIn) {
    std::vector<float> seen;
    auto* starter = eng::GameObject::Create("Starter")->AddComponent<TweenStarter>();
    starter->seen = &seen;
    // The completion marker is pushed while Step runs, so in frame 4 the -1 lands before that
    // frame's own sample. Five samples and one marker make six entries.
    for (int i = 0; i < 5; ++i) {
        Step(1);
        seen.push_back(starter->transform()->localPosition.x);
    }
    // Made in frame 1's Update: 0 then, 1 after frame 2; the second takes frames 3 and 4 (-1: its end).
    EXPECT_EQ(seen, (std::vector<float>{0.f, 1.f, 2.f, -1.f, 3.f, 3.f}));
}

TEST_F(TweenTest, DestroyedTargetOrLinkStopsTheTweenSilently) {
    auto* t = MakeTransform("Doomed");
    auto* g = eng::GameObject::Create("Graphic")->AddComponent<TestGraphic>();
    auto* owner = eng::GameObject::Create("Owner");
    TestMaterial material;
    int completions = 0;
    int updates = 0;
    // The four tweens cover the ways to be tied to an object's life: through the target transform,
    // the target component, an owner argument, and SetLink.
    eng::tween::Move(t, {5.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
    eng::tween::Fade(g, 0.f, 1.f).OnComplete([&] { ++completions; });
    eng::tween::Color(&material, glm::vec4(1.f), 1.f, owner).OnComplete([&] { ++completions; });
    eng::tween::Value(0.f, 1.f, 1.f, [&](float) { ++updates; }).SetLink(owner).OnComplete([&] {
        ++completions;
    });
    Step(1);
    EXPECT_EQ(updates, 1);
    eng::Destroy(t->gameObject());
    eng::Destroy(g->gameObject());
    eng::Destroy(owner);
    Step(1);  // destruction happens at the end of that frame
    // Taken after the owner is gone, since the tween still wrote to the material during the frame
    // in which Destroy was called. The value tween's second update comes from that same frame.
    const glm::vec4 materialThen = material.color;
    // The tweens had half a second left and this runs a second and a half, so a survivor would
    // have completed by now.
    Step(6);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(material.color, materialThen);
    EXPECT_EQ(eng::tween::ActiveCount(), 0);
    // Must come before the refused tween below, which logs an error on purpose.
    for (const auto& e : log_->Entries()) EXPECT_NE(e.level, eng::LogLevel::Error) << e.text;

    // A colour target that is not a scene object and has no owner is refused.
    EXPECT_FALSE(eng::tween::Color(&material, glm::vec4(0.f), 1.f).IsActive());
    EXPECT_TRUE(
        log_->Contains(eng::LogLevel::Error,
                       "[Tween] a colour tween on a target that is not a scene object needs its owner"));
}

TEST_F(TweenTest, KillStopsOrCompletesAndKillByTargetLeavesOthersRunning) {
    auto* a = MakeTransform("A");
    auto* b = MakeTransform("B");
    auto* g = eng::GameObject::Create("G")->AddComponent<TestGraphic>();
    int doneA = 0, doneB = 0, doneG = 0;
    eng::Tween plain = eng::tween::LocalMoveX(a, 8.f, 1.f).OnComplete([&] { ++doneA; });
    eng::tween::Scale(a, 2.f, 1.f).OnComplete([&] { ++doneA; });
    eng::tween::LocalMoveX(b, 8.f, 1.f).OnComplete([&] { ++doneB; });
    eng::tween::Color(g, glm::vec4(0.f), 1.f).OnComplete([&] { ++doneG; });
    Step(1);
    // The position at the moment of the kill. Without completion the target stays there and does
    // not jump to the end or back to the start.
    const float xMid = a->localPosition.x;

    plain.Kill();
    EXPECT_FALSE(plain.IsActive());
    plain.Kill(true);  // a dead handle does nothing
    Step(1);
    EXPECT_EQ(a->localPosition.x, xMid);
    EXPECT_EQ(doneA, 0);

    // Returns how many tweens it ended; the move on the same transform is already dead and not
    // counted. With completion the end value and the action take effect inside the call, before
    // another frame runs.
    EXPECT_EQ(eng::tween::Kill(a, /*complete=*/true), 1);  // the scale tween
    EXPECT_EQ(a->localScale, glm::vec3(2.f));
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(eng::tween::KillColor(g, true), 1);
    EXPECT_EQ(g->color, glm::vec4(0.f));
    EXPECT_EQ(doneG, 1);
    EXPECT_EQ(eng::tween::ActiveCount(), 1);
    // Two frames have passed already, so these two bring the tween on the other transform to its
    // full second.
    Step(2);
    EXPECT_EQ(b->localPosition.x, 8.f);
    EXPECT_EQ(doneB, 1);

    // A tween may kill itself from its own update action.
    eng::Tween self;
    int calls = 0;
    // The action captures the handle by reference, and the handle is assigned only when Value
    // returns. This works because the first update comes in a later frame, not inside the call.
    self = eng::tween::Value(0.f, 1.f, 1.f, [&](float) {
        ++calls;
        self.Kill();
    });
    Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    auto* scaled = MakeTransform("Scaled");
    auto* unscaled = MakeTransform("Unscaled");
    eng::tween::LocalMoveX(scaled, 1.f, 0.5f);
    eng::tween::LocalMoveX(unscaled, 1.f, 0.5f).SetUnscaled();
    // With scaled time standing still, two frames still give the unscaled tween its full half
    // second.
    eng::Time::SetTimeScale(0.f);
    Step(2);
    EXPECT_EQ(scaled->localPosition.x, 0.f);
    EXPECT_EQ(unscaled->localPosition.x, 1.f);
    // At double speed one quarter-second frame counts as half a second, so the scaled tween runs
    // from start to end in a single step.
    eng::Time::SetTimeScale(2.f);
    Step(1);
    EXPECT_EQ(scaled->localPosition.x, 1.f);
}

}  // namespace
