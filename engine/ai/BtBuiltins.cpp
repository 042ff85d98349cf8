/*
 * Decides how the stock nodes combine their children's results, and when a wait ends. A parent's
 * OnUpdate calls Execute on its children, and what it must remember between ticks (a position, a
 * run count, a status for each child) stays in the node until OnStart resets it. A child's Running
 * is passed up without moving the position, so the next tick returns to that child.
 */
#include "engine/ai/BtBuiltins.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace eng {

ENG_REGISTER_BT_TASK(BtSequence);
ENG_REGISTER_BT_TASK(BtSelector);
ENG_REGISTER_BT_TASK(BtRandomSelector);
ENG_REGISTER_BT_TASK(BtParallel);
ENG_REGISTER_BT_TASK(BtRepeater);
ENG_REGISTER_BT_TASK(BtInverter);
ENG_REGISTER_BT_TASK(BtSucceeder);
ENG_REGISTER_BT_TASK(BtWait);

// Children that succeed at once are run through in one tick. If the second of three returns
// Running, index_ stays 1 and the first is not run again.
TaskStatus BtSequence::OnUpdate() {
    while (index_ < childCount()) {
        const TaskStatus s = childAt(index_)->Execute();
        if (s != TaskStatus::Success) return s;
        ++index_;
    }
    return TaskStatus::Success;
}

TaskStatus BtSelector::OnUpdate() {
    while (index_ < childCount()) {
        const TaskStatus s = childAt(index_)->Execute();
        if (s != TaskStatus::Failure) return s;
        ++index_;
    }
    return TaskStatus::Failure;
}

void BtRandomSelector::OnStart() {
    index_ = 0;
    const std::size_t n = childCount();
    // Starts from the plain order each time, so the shuffle does not depend on the previous one.
    for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
    // Fisher-Yates through the game's one random source, so a seeded run repeats.
    for (std::size_t i = n; i > 1; --i) {
        const auto j = static_cast<std::size_t>(Random::Range(0, static_cast<int>(i)));
        std::swap(order_[i - 1], order_[j]);
    }
}

TaskStatus BtRandomSelector::OnUpdate() {
    while (index_ < childCount()) {
        const TaskStatus s = childAt(order_[index_])->Execute();
        if (s != TaskStatus::Failure) return s;
        ++index_;
    }
    return TaskStatus::Failure;
}

void BtParallel::OnStart() {
    for (auto& s : status_) s = TaskStatus::Running;
}

TaskStatus BtParallel::OnUpdate() {
    bool allDone = true;
    for (std::size_t i = 0; i < childCount(); ++i) {
        // A child that has succeeded is not run again while the others catch up.
        if (status_[i] != TaskStatus::Running) continue;
        status_[i] = childAt(i)->Execute();
        if (status_[i] == TaskStatus::Failure) {
            // Children already finished ignore the abort; those still running get their OnEnd.
            AbortChildren();
            return TaskStatus::Failure;
        }
        if (status_[i] == TaskStatus::Running) allDone = false;
    }
    return allDone ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus BtRepeater::OnUpdate() {
    const TaskStatus s = child()->Execute();
    if (s == TaskStatus::Running) return s;
    ++runs_;
    if (endOnFailure && s == TaskStatus::Failure) return s;
    // Tested after the run, so with count 3 the first two runs report Running and the third its
    // own result, and a count of 0 still runs once.
    if (!repeatForever && runs_ >= count) return s;
    return TaskStatus::Running;
}

TaskStatus BtInverter::OnUpdate() {
    const TaskStatus s = child()->Execute();
    if (s == TaskStatus::Success) return TaskStatus::Failure;
    if (s == TaskStatus::Failure) return TaskStatus::Success;
    return s;
}

TaskStatus BtSucceeder::OnUpdate() {
    const TaskStatus s = child()->Execute();
    return s == TaskStatus::Running ? s : TaskStatus::Success;
}

void BtWait::OnStart() {
    start_ = Time::time();
}

// The wait is read again at every tick, so a changed variable moves the end. Started at 10 with a
// wait of 2.5, it sleeps until 12.5; a wait of 0 succeeds on its first tick.
TaskStatus BtWait::OnUpdate() {
    const auto wait = static_cast<double>(waitTime.Value());
    if (Time::time() - start_ >= wait) return TaskStatus::Success;
    SleepUntil(start_ + wait);
    return TaskStatus::Running;
}

}  // namespace eng
