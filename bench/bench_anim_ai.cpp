// Frame cost of animators, tweens and behaviour trees with many objects, and the heap
// allocations the frame loop makes once they are running (expected: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "bench/CountingHeap.h"
#include "engine/ai/BehaviorTree.h"
#include "engine/ai/BehaviorTreeAsset.h"
#include "engine/ai/BtRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace {
// Times engine frames under behaviour trees, animators and tweens, and counts the heap allocations
// those frames make. Each benchmark builds a World, fills it with objects, ticks 60 frames to
// settle, then times one Tick per iteration. The allocation hook raises this process-wide counter,
// and the per-frame figure is the growth between two reads divided by the frames run.
// BM_EmptyFrame gives the baseline without objects. BM_Animators has its own loop because it must
// act on the animators between ticks.
std::atomic<long long> g_allocations{0};
}

// Adds one per call, whatever the size. Relaxed order is enough because only the total is read and
// no other data is published through it.
void counting_heap::OnAllocated(void*, std::size_t) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
// Frees are not subtracted, so a block allocated and released within one frame still shows up as
// one allocation.
void counting_heap::OnFreed(void*) {}

namespace {

// Walks straight at `target` by `speed` per second, like the tourists' direct walking tasks.
class BenchWalk : public eng::BtTask {
    ENG_BT_TASK(BenchWalk)
public:
    eng::SharedTransform target;
    eng::SharedFloat speed;
    // The strings are the keys used on the task's node in kTree, so renaming one means changing
    // the tree text as well. The value beside the key there is the name of a tree variable.
    static void Reflect(eng::BtFields<BenchWalk>& f) {
        f.Add("target", &BenchWalk::target).Add("speed", &BenchWalk::speed);
    }

protected:
    eng::TaskStatus OnUpdate() override {
        eng::Transform* t = target.Value().Get();
        if (!t) return eng::TaskStatus::Failure;
        const glm::vec3 to = t->position() - transform()->position();
        const float step = speed.Value() * eng::Time::deltaTime();
        // Comparing squares avoids a square root. It also catches a zero distance before normalize
        // below would divide by it. At speed 3 and a 1/30 s frame the step is 0.1, so the walk
        // succeeds within 0.1 of the target and leaves the object there without snapping it.
        if (glm::dot(to, to) <= step * step) return eng::TaskStatus::Success;
        transform()->SetPosition(transform()->position() + glm::normalize(to) * step);
        return eng::TaskStatus::Running;
    }
};

// Writes one of two points into its `target`.
class BenchPick : public eng::BtTask {
    ENG_BT_TASK(BenchPick)
public:
    eng::SharedTransform target;
    eng::SharedObject a, b;
    static void Reflect(eng::BtFields<BenchPick>& f) {
        f.Add("target", &BenchPick::target).Add("a", &BenchPick::a).Add("b", &BenchPick::b);
    }

protected:
    eng::TaskStatus OnUpdate() override {
        eng::GameObject* go = (eng::Random::Range(0, 2) == 0 ? a : b).Value().Get();
        // The target is written even when the chosen object is null, so a failed pick leaves no
        // old target behind. In kTree a failed pick ends the Sequence, and the Selector falls back
        // to its 0.5 s Wait.
        target.SetValue(go ? go->transform() : nullptr);
        return go ? eng::TaskStatus::Success : eng::TaskStatus::Failure;
    }
};

// kTree refers to both tasks by class name in "type", so they have to be registered for the parser
// to find them.
ENG_REGISTER_BT_TASK(BenchWalk);
ENG_REGISTER_BT_TASK(BenchPick);

// One round picks a point, walks to it alongside a 0.2 s wait, then pauses and starts over. The
// points are about 6.3 apart, so at speed 3 a full crossing takes about 2.1 s. In the
// RandomSelector the Inverter turns its finished 0.1 s wait into a failure, which passes control
// on to the 0.3 s wait if that has not run yet. The pause is therefore about 0.3 or 0.4 s,
// depending on the order drawn.
const char* const kTree = R"({
  "variables": [ { "name": "target", "type": "transform" }, { "name": "a", "type": "object" },
                 { "name": "b", "type": "object" }, { "name": "speed", "type": "float", "value": 3 } ],
  "restartWhenComplete": true,
  "root": { "type": "Repeater", "repeatForever": true, "child": { "type": "Selector", "children": [
    { "type": "Sequence", "children": [
      { "type": "BenchPick", "target": "target", "a": "a", "b": "b" },
      { "type": "Parallel", "children": [
        { "type": "BenchWalk", "target": "target", "speed": "speed" },
        { "type": "Succeeder", "child": { "type": "Wait", "waitTime": 0.2 } } ] },
      { "type": "RandomSelector", "children": [
        { "type": "Inverter", "child": { "type": "Wait", "waitTime": 0.1 } },
        { "type": "Wait", "waitTime": 0.3 } ] } ] },
    { "type": "Wait", "waitTime": 0.5 } ] } }
})";

struct World {
    std::string data = (std::filesystem::temp_directory_path() / "idle-resort-bench-anim-ai").string();
    std::unique_ptr<eng::Engine> engine;
    World() {
        eng::Log::SetMinimumLevel(eng::LogLevel::Error);
        eng::EngineConfig cfg;
        cfg.dataPath = data;
        cfg.assetsPath = IR_SOURCE_ASSETS;
        engine = std::make_unique<eng::Engine>(cfg);
        // A fixed seed repeats the same random choices from run to run, which keeps timings
        // comparable.
        eng::Random::Seed(1);
    }
    ~World() {
        // The engine has to go before its data folder is deleted. Left to the automatic member
        // destruction, it would outlive the removal below.
        engine.reset();
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // the destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

// Runs frames under the benchmark loop and reports the frame loop's allocations per frame.
void RunFrames(benchmark::State& state, World& w) {
    for (int i = 0; i < 60; ++i) w.engine->Tick(1.0 / 30.0);  // settle: first starts, first tweens
    // Read after the settling frames, so that building the scene and first-use allocations stay
    // out of the per-frame figure.
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        w.engine->Tick(1.0 / 30.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["setup_allocs"] = static_cast<double>(before);  // shows that the counter counts
}

void BM_EmptyFrame(benchmark::State& state) {
    World w;
    RunFrames(state, w);
}
// The argument is needed although no objects are made, because RunFrames reads state.range(0).
BENCHMARK(BM_EmptyFrame)->Arg(0);

void BM_BehaviorTrees(benchmark::State& state) {
    World w;
    std::string error;
    auto asset = eng::BehaviorTreeAsset::Parse(kTree, "bench", error);
    if (!asset) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* pa = eng::GameObject::Create("PointA");
    auto* pb = eng::GameObject::Create("PointB");
    pb->transform()->SetPosition({6.f, 0.f, 2.f});
    for (int i = 0; i < state.range(0); ++i) {
        auto* bt = eng::GameObject::Create("Agent")->AddComponent<eng::BehaviorTree>();
        // All agents share one parsed asset. The tree comes first because it declares the
        // variables "a" and "b", and both are filled before the behaviour is enabled, so the first
        // pick already finds its points.
        bt->SetTree(asset);
        bt->SetVariableValue("a", eng::ObjectRef(pa));
        bt->SetVariableValue("b", eng::ObjectRef(pb));
        bt->EnableBehavior();
    }
    RunFrames(state, w);
}
BENCHMARK(BM_BehaviorTrees)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Animators(benchmark::State& state) {
    World w;
    static const char* const kStates[] = {"walk", "idle", "eat", "lying", "swim"};
    std::vector<eng::Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        auto* a = eng::GameObject::Create("Tourist")->AddComponent<eng::Animator>();
        a->SetController("TouristAnimator");
        animators.push_back(a);
    }
    auto* p = eng::GameObject::Create("Progress")->AddComponent<eng::Animator>();
    p->SetController("ProgressController");
    // Settles the animators just as RunFrames does, before the counter is read.
    for (int i = 0; i < 60; ++i) w.engine->Tick(1.0 / 30.0);
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        // A tenth of the tourists change what they do each frame.
        for (std::size_t i = static_cast<std::size_t>(frames % 10); i < animators.size(); i += 10)
            animators[i]->Play(kStates[(frames + static_cast<long long>(i)) % 5]);
        p->SetTrigger("login");
        w.engine->Tick(1.0 / 30.0);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_Animators)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_Tweens(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i) {
        auto* t = eng::GameObject::Create("Text")->transform();
        // Long enough to run through the whole measurement.
        eng::tween::Move(t, {0.f, 10.f, 0.f}, 1e6f).SetEase(eng::Ease::OutQuad);
        eng::tween::Scale(t, 2.f, 1e6f);
        // The lambda holds a raw Transform pointer, and the link ties the tween to that object.
        // With this one, each object carries three running tweens.
        eng::tween::Value(0.f, 1.f, 1e6f, [t](float v) { t->localPosition.x = v; }).SetLink(t);
    }
    RunFrames(state, w);
}
BENCHMARK(BM_Tweens)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
