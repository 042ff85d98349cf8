/*
 * Starts coroutines, steps the engine by hand and checks when they resume and how they end. A task
 * is either owned by a component through StartRoutine or left ownerless through StartDetached;
 * Frames or RunSeconds then resumes it. Results come back through pointers to locals of the test
 * body, so no frame may run once those locals are gone while their routine is still alive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

class Host : public eng::Component {
    ENG_COMPONENT(Host)
};

class RoutineTest : public testing_support::EngineTest {};

eng::Task<int> Twice(int x) {
    co_await eng::NextFrame{};
    co_return x * 2;
}

eng::Task<void> Counter(int* ticks, bool* finished) {
    // The count goes 1 at the start, 2 after one frame and 3 after two; the third frame only
    // leaves the loop and sets finished.
    for (int i = 0; i < 3; ++i) {
        ++*ticks;
        co_await eng::NextFrame{};
    }
    *finished = true;
}

TEST_F(RoutineTest, RunsToFirstWaitImmediatelyThenOncePerFrame) {
    auto* host = eng::GameObject::Create("H")->AddComponent<Host>();
    int ticks = 0;
    bool finished = false;
    host->StartRoutine(Counter(&ticks, &finished));
    EXPECT_EQ(ticks, 1);
    Frames(1);
    EXPECT_EQ(ticks, 2);
    Frames(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(finished);
    EXPECT_EQ(engine().scheduler().Count(), 0u);
}

TEST_F(RoutineTest, AwaitsAnotherTaskAndItsResult) {
    int result = 0;
    // The pointer is a parameter, not a capture: parameters live in the coroutine frame, while the
    // closure is a temporary that dies at the end of this statement.
    eng::StartDetached([](int* out) -> eng::Task<void> { *out = co_await Twice(21); }(&result));
    EXPECT_EQ(result, 0);
    Frames(1);
    EXPECT_EQ(result, 42);
}

TEST_F(RoutineTest, CancelledWithItsOwnerWhenDestroyedOrDeactivated) {
    struct Flag {
        bool* destroyed;
        // The loop below has no exit, so this runs only when the suspended frame itself is
        // destroyed.
        ~Flag() { *destroyed = true; }
    };
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        auto* go = eng::GameObject::Create("H");
        auto* host = go->AddComponent<Host>();
        int ticks = 0;
        bool frameGone = false;
        host->StartRoutine([](int* t, bool* gone) -> eng::Task<void> {
            Flag f{gone};
            for (;;) {
                ++*t;
                co_await eng::NextFrame{};
            }
        }(&ticks, &frameGone));
        Frames(2);
        EXPECT_EQ(ticks, 3);
        if (destroy)
            eng::Destroy(go);
        else
            go->SetActive(false);
        Frames(3);
        EXPECT_TRUE(frameGone);  // its locals were destroyed with the frame
        // Destruction is deferred, so one more tick may still come after the three already
        // counted.
        EXPECT_LE(ticks, 4);
        EXPECT_EQ(engine().scheduler().Count(), 0u);
    }
}

TEST_F(RoutineTest, SecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    double gameDone = -1, realDone = -1;
    eng::StartDetached([](double* out) -> eng::Task<void> {
        co_await eng::Seconds(1.0);
        *out = eng::Time::unscaledTime();
    }(&gameDone));
    eng::StartDetached([](double* out) -> eng::Task<void> {
        co_await eng::RealSeconds(1.0);
        *out = eng::Time::unscaledTime();
    }(&realDone));
    eng::Time::SetTimeScale(2.f);
    engine().RunSeconds(0.6);  // 0.6 s of game time = 0.3 s real
    EXPECT_LT(gameDone, 0);
    // 1.1 s of game time in total is 0.55 s real: past the first wait, short of the second.
    engine().RunSeconds(0.5);
    EXPECT_NEAR(gameDone, 0.5, 0.04);  // a second of game time took half a real second
    EXPECT_LT(realDone, 0);
    engine().RunSeconds(1.0);
    EXPECT_NEAR(realDone, 1.0, 0.04);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndStopped) {
    eng::StartDetached([]() -> eng::Task<void> {
        // Suspending first makes the throw happen inside a scheduler step and not inside
        // StartDetached.
        co_await eng::NextFrame{};
        throw std::runtime_error("boom");
    }());
    Frames(2);
    EXPECT_TRUE(log_->Contains(eng::LogLevel::Error, "Routine failed: boom"));
    EXPECT_EQ(engine().scheduler().Count(), 0u);
}

TEST_F(RoutineTest, UntilAndEndOfFrame) {
    bool flag = false;
    int stage = 0;
    eng::StartDetached([](bool* f, int* s) -> eng::Task<void> {
        co_await eng::Until([f] { return *f; });
        *s = 1;
        co_await eng::EndOfFrame{};
        *s = 2;
    }(&flag, &stage));
    Frames(3);
    EXPECT_EQ(stage, 0);
    flag = true;
    // The predicate and the end-of-frame wait both complete within this one frame, so stage passes
    // through 1 unseen.
    Frames(1);
    EXPECT_EQ(stage, 2);
}

}  // namespace
