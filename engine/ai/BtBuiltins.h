#pragma once
// The composite, decorator and waiting nodes every tree can use; assets name them without the
// "Bt" prefix ("Sequence", "Repeater", …).
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/ai/BtRegistry.h"

namespace eng {

// Runs its children in order until one fails (failure) or all have succeeded (success).
class BtSequence : public BtComposite {
    ENG_BT_TASK_NAMED("Sequence")
protected:
    bool ForwardsRunning() const override { return true; }
    void OnStart() override { index_ = 0; }
    TaskStatus OnUpdate() override;

private:
    std::size_t index_ = 0;
};

// Runs its children in order until one succeeds (success) or all have failed (failure).
class BtSelector : public BtComposite {
    ENG_BT_TASK_NAMED("Selector")
protected:
    bool ForwardsRunning() const override { return true; }
    void OnStart() override { index_ = 0; }
    TaskStatus OnUpdate() override;

private:
    std::size_t index_ = 0;
};

// A selector that tries its children in an order shuffled (eng::Random) each time it starts.
class BtRandomSelector : public BtComposite {
    ENG_BT_TASK_NAMED("RandomSelector")
protected:
    bool ForwardsRunning() const override { return true; }
    void OnStart() override;
    TaskStatus OnUpdate() override;

public:
    static constexpr std::size_t kScratchPerChild = sizeof(std::uint32_t);

protected:
    void OnChildrenAttached(std::span<std::byte> scratch) override {
        order_ = reinterpret_cast<std::uint32_t*>(scratch.data());
    }

private:
    std::uint32_t* order_ = nullptr;  // one per child, in the tree's block
    std::size_t index_ = 0;
};

// Runs all children side by side: fails (cutting the others short) as soon as one fails,
// succeeds once all have succeeded.
class BtParallel : public BtComposite {
    ENG_BT_TASK_NAMED("Parallel")
protected:
    void OnStart() override;
    TaskStatus OnUpdate() override;

public:
    static constexpr std::size_t kScratchPerChild = sizeof(TaskStatus);

protected:
    void OnChildrenAttached(std::span<std::byte> scratch) override {
        status_ = {reinterpret_cast<TaskStatus*>(scratch.data()), childCount()};
        for (auto& s : status_) s = TaskStatus::Running;
    }

private:
    std::span<TaskStatus> status_;  // in the tree's block
};

// Runs its child again and again: `count` times, or for ever with `repeatForever`; with
// `endOnFailure` a failing run ends it. Each new run starts on the next tick, so a child that
// finishes at once cannot spin within a frame. Its result is the last run's.
class BtRepeater : public BtDecorator {
    ENG_BT_TASK_NAMED("Repeater")
public:
    int count = 1;
    bool repeatForever = false;
    bool endOnFailure = false;
    static void Reflect(BtFields<BtRepeater>& f) {
        f.Add("count", &BtRepeater::count)
            .Add("repeatForever", &BtRepeater::repeatForever)
            .Add("endOnFailure", &BtRepeater::endOnFailure);
    }

protected:
    bool ForwardsRunning() const override { return true; }
    void OnStart() override { runs_ = 0; }
    TaskStatus OnUpdate() override;

private:
    int runs_ = 0;
};

// Success becomes failure and failure success.
class BtInverter : public BtDecorator {
    ENG_BT_TASK_NAMED("Inverter")
protected:
    bool ForwardsRunning() const override { return true; }
    TaskStatus OnUpdate() override;
};

// Succeeds whatever its child's result.
class BtSucceeder : public BtDecorator {
    ENG_BT_TASK_NAMED("Succeeder")
protected:
    bool ForwardsRunning() const override { return true; }
    TaskStatus OnUpdate() override;
};

// Succeeds once `waitTime` seconds of game time have passed since it started.
class BtWait : public BtTask {
    ENG_BT_TASK_NAMED("Wait")
public:
    SharedFloat waitTime{1.f};
    static void Reflect(BtFields<BtWait>& f) { f.Add("waitTime", &BtWait::waitTime); }

protected:
    void OnStart() override;
    TaskStatus OnUpdate() override;

private:
    double start_ = 0.0;
};

}  // namespace eng
