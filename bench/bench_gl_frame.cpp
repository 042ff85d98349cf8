// Frame cost of the GL renderer on whatever GL this machine has (llvmpipe without a GPU), at
// 1280x720. Needs a display or SDL_VIDEODRIVER=offscreen.
//   GameFrame/N   the real game: the finished resort with N of its tourists walking about
//                 (IR_BENCH_SCREENSHOTS=DIR writes its last frame to DIR/GameFrame_N.png)
//   GlFrame/N     a synthetic island, N walking tourists of two parts each, a coin burst, money
//                 texts and a menu overlay
#include <benchmark/benchmark.h>
#include <cstdio>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/ResortBenchSupport.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/GameWindow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextMesh.h"
#include "engine/render/UiDrawList.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

// Times whole frames drawn into a hidden 1280x720 window. GlFrame builds its scene from Part,
// Walker and Menu, while GameFrame enters the real resort through the shared bench support. Both
// open the window first and skip the benchmark if that fails, then attach an engine, warm up, and
// time Tick, Finish and Present together. The engine lives in an inner block, so it is destroyed
// before the window it draws to.
eng::Transform* Part(eng::PrimitiveType type, glm::vec3 at, glm::vec3 scale, glm::vec4 color,
                     eng::Transform* parent = nullptr) {
    auto* go = eng::GameObject::Create("Part", parent);
    go->transform()->localPosition = at;
    go->transform()->localScale = scale;
    go->AddComponent<eng::MeshFilter>()->sharedMesh = eng::Mesh::SharedPrimitive(type);
    // Each part gets its own material for its own colour, while the mesh is shared between parts
    // of the same type.
    auto mat = std::make_shared<eng::Material>();
    mat->SetColor(color);
    go->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(mat);
    return go->transform();
}

// Circles the world origin at a fixed height of 0.7. The phase is an angle in radians that grows
// by 0.3 per second, so one lap takes about 21 s whatever the radius.
class Walker : public eng::Component {
    ENG_COMPONENT(Walker)
public:
    float phase = 0.f;
    float radius = 5.f;
    void Update() override {
        phase += eng::Time::deltaTime() * 0.3f;
        transform()->SetPosition({std::cos(phase) * radius, 0.7f, std::sin(phase) * radius});
    }
};

// Draws one bar across the full width, 60 units high, with six labels on it, and rebuilds the list
// at each call from the size it is given.
struct Menu : eng::UiSource {
    void BuildUi(eng::UiDrawList& out, int w, int h) override {
        eng::UiQuad bar;
        bar.min = {0.f, static_cast<float>(h) - 60.f};
        bar.max = {static_cast<float>(w), static_cast<float>(h)};
        bar.color = {0.1f, 0.35f, 0.55f, 0.85f};
        out.Add(bar);
        for (int i = 0; i < 6; ++i) {
            eng::UiText t;
            // Labels start every 200 units and are 190 wide, which leaves gaps of 10. The last one
            // spans 1020 to 1210 and so fits the 1280 width.
            t.min = {20.f + 200.f * static_cast<float>(i), static_cast<float>(h) - 60.f};
            t.max = t.min + glm::vec2(190.f, 60.f);
            t.fontSize = 26.f;
            t.spans.push_back({"Money 12,345", glm::vec4(1.f), 0.f, true, nullptr, 1.f});
            out.Add(t);
        }
    }
};

void GlFrame(benchmark::State& state) {
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    eng::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.visible = false;
    std::string reason;
    auto window = eng::GameWindow::Open(o, reason);
    if (!window) {
        state.SkipWithError(("no GL window: " + reason).c_str());
        return;
    }
    {
        eng::EngineConfig c;
        c.dataPath = (std::filesystem::temp_directory_path() / "idle-resort-bench").string();
        c.assetsPath = IR_SOURCE_ASSETS;
        eng::Engine engine(c);
        window->Attach(engine, reason);

        auto* camGo = eng::GameObject::Create("Main Camera");
        camGo->tag = std::string(eng::Camera::kMainCameraTag);
        camGo->transform()->SetEulerAngles({35.f, 45.f, 0.f});
        camGo->transform()->SetPosition({-30.f, 30.f, -30.f});
        auto* cam = camGo->AddComponent<eng::Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 12.f;
        eng::GameObject::Create("Sun")->AddComponent<eng::Light>()->transform()->SetEulerAngles(
            {55.f, -30.f, 0.f});

        using P = eng::PrimitiveType;
        Part(P::Plane, {0.f, -0.05f, 0.f}, {120.f, 1.f, 120.f}, {0.25f, 0.66f, 0.85f, 1.f});
        Part(P::Cylinder, {0.f, 0.f, 0.f}, {26.f, 0.3f, 26.f}, {0.98f, 0.88f, 0.62f, 1.f});
        for (int i = 0; i < 20; ++i) {
            // 0.314 is about a twentieth of a full turn, so the 20 box and cone pairs form an even
            // ring of radius 9.
            const float a = static_cast<float>(i) * 0.314f;
            Part(P::Box, {std::cos(a) * 9.f, 1.f, std::sin(a) * 9.f}, {2.f, 2.f, 2.f},
                 {1.f, 0.6f, 0.45f, 1.f});
            Part(P::Cone, {std::cos(a) * 9.f, 2.6f, std::sin(a) * 9.f}, {2.6f, 1.2f, 2.6f},
                 {0.86f, 0.3f, 0.3f, 1.f});
        }
        const int tourists = static_cast<int>(state.range(0));
        for (int i = 0; i < tourists; ++i) {
            auto* t = Part(P::Capsule, {0.f, 0.7f, 0.f}, {0.45f, 0.3f, 0.45f}, {1.f, 0.4f, 0.6f, 1.f});
            // As a child of the capsule, the sphere inherits its scale: the local height of 1.5
            // becomes 1.5 * 0.3 = 0.45 above the capsule's centre, and the sphere's size becomes
            // 0.315 by 0.21 by 0.315.
            Part(P::Sphere, {0.f, 1.5f, 0.f}, glm::vec3(0.7f), {1.f, 0.82f, 0.68f, 1.f}, t);
            auto* w = t->gameObject()->AddComponent<Walker>();
            // Spreads the walkers over different angles and over nine radii from 3 to 11, so they
            // do not overlap in one spot. Tourist 10, for example, starts at phase 7 with radius
            // 4.
            w->phase = static_cast<float>(i) * 0.7f;
            w->radius = 3.f + static_cast<float>(i % 9);
        }
        auto* ps = eng::GameObject::Create("Coins")->AddComponent<eng::ParticleSystem>();
        ps->startSpeed = 2.f;
        ps->startLifetime = 2.f;
        ps->startSize = 0.4f;
        // At 30 particles a second living 2 s each, the burst levels off at about 60 live
        // particles.
        ps->rateOverTime = 30.f;
        for (int i = 0; i < 10; ++i) {
            auto* tm = eng::GameObject::Create("Money")->AddComponent<eng::TextMesh>();
            tm->transform()->SetPosition({static_cast<float>(i) - 5.f, 3.f, 0.f});
            char label[16];
            // The largest label is "+300", well within the 16 bytes.
            std::snprintf(label, sizeof label, "+%d", 30 * (i + 1));
            tm->text = label;
            tm->outlineWidth = 0.05f;
        }
        Menu menu;
        // The render system is given the address of a local object, so the menu must be removed
        // again before this block ends.
        eng::RenderSystem::Get().AddUiSource(&menu);

        // Untimed frames that take first-use work, such as creating GL resources, out of the
        // measurement.
        for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 30);
        for (auto _ : state) {
            engine.Tick(1.0 / 30);
            // Finish and Present are inside the timed loop so that the figure includes the drawing
            // itself and not just the issuing of commands.
            window->renderer()->Finish();
            window->Present();
        }
        // Read after the loop, so these describe a single frame and are not totals over the run.
        state.counters["drawCalls"] = window->renderer()->stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(window->renderer()->stats().triangles);
        eng::RenderSystem::Get().RemoveUiSource(&menu);
    }
}

// Wall time is used because a software rasteriser such as llvmpipe draws on worker threads, whose
// work the main thread's CPU time would miss.
BENCHMARK(GlFrame)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void GameFrame(benchmark::State& state) {
    using namespace resort_bench;
    eng::Log::SetMinimumLevel(eng::LogLevel::Error);
    eng::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.visible = false;
    std::string reason;
    auto window = eng::GameWindow::Open(o, reason);
    if (!window) {
        state.SkipWithError(("no GL window: " + reason).c_str());
        return;
    }
    // The benchmark library may call this function several times per argument, and the game keeps
    // state outside the engine, so each run starts by clearing it.
    ResetGame();
    {
        // Declared before the engine so that it is destroyed after it, since the engine uses this
        // path as its data folder.
        DataDir data;
        eng::EngineConfig c;
        c.dataPath = data.path.string();
        c.assetsPath = BenchAssets();
        c.headless = false;
        eng::Engine engine(c);
        window->Attach(engine, reason);
        // The same seed for each run keeps the tourists' random choices, and so the drawn scene,
        // comparable.
        eng::Random::Seed(42);
        if (!EnterFinishedResort(engine)) {
            state.SkipWithError("the resort could not be entered");
            return;
        }
        AddTourists(engine, static_cast<int>(state.range(0)));
        // Let them spread over the island before measuring.
        for (int i = 0; i < 150; ++i) engine.Tick(kDt);
        // Completes the drawing left over from the warm-up, so the first timed frame does not pay
        // for it.
        window->renderer()->Finish();
        for (auto _ : state) {
            engine.Tick(kDt);
            window->renderer()->Finish();
            window->Present();
        }
        state.counters["tourists"] = static_cast<double>(state.range(0));
        state.counters["drawCalls"] = window->renderer()->stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(window->renderer()->stats().triangles);
        // An unset or empty variable means no screenshot.
        if (const char* dir = std::getenv("IR_BENCH_SCREENSHOTS"); dir && *dir) {
            engine.Tick(kDt);  // out of the timing, and read before it is presented
            std::vector<std::uint8_t> rgba;
            int w = 0, h = 0;
            const std::string path =
                (std::filesystem::path(dir) / ("GameFrame_" + std::to_string(state.range(0)) + ".png"))
                    .string();
            // ReadPixels has no way to report a reason, so its message is set beforehand. WritePng
            // runs only if the read succeeded, and receives the same string for its own error.
            reason = "cannot read the frame";
            if (!window->ReadPixels(rgba, w, h) || !eng::WritePng(path, w, h, rgba, reason))
                state.SkipWithError(("no screenshot: " + reason).c_str());
        }
    }
    ResetGame();
}

BENCHMARK(GameFrame)->Arg(0)->Arg(90)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
