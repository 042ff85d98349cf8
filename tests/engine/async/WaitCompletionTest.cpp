/*
 * Checks that a routine awaiting a shared completion sleeps until it reports done, then gives up
 * its references.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/async/Task.h"
#include "tests/support/EngineFixture.h"

namespace {

struct Flag : eng::detail::Completion {
    bool done = false;
    bool IsDone() const override { return done; }
};

class WaitCompletionTest : public testing_support::EngineTest {};

// A braced temporary awaiter must be destroyed once: the completion's count comes back to one.
TEST_F(WaitCompletionTest, ATemporaryAwaiterReleasesItsReferenceOnce) {
    auto flag = std::make_shared<Flag>();
    bool resumed = false;
    eng::StartDetached([](std::shared_ptr<Flag> f, bool& out) -> eng::Task<void> {
        co_await eng::WaitCompletion{f};
        out = true;
    }(flag, resumed));
    // With done still false, passing frames alone must not resume the routine.
    Frames(2);
    EXPECT_FALSE(resumed);
    flag->done = true;
    Frames(1);
    EXPECT_TRUE(resumed);
    // The coroutine's parameter and its awaiter held copies; only the local one may remain.
    EXPECT_EQ(flag.use_count(), 1);
}

}  // namespace
