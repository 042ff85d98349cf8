// idle-resort: the game, in a window or headless.
#include <CLI/CLI.hpp>

#include <any>
#include <atomic>
#include <chrono>
#include <utility>
#include <vector>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GameWindow.h"
#include "engine/core/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/framework/GameMgr.h"
#include "game/framework/Singleton.h"
#include "game/patch/PatchMgr.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "game/ui/AutoPlayer.h"
#include "game/ui/UIMgr.h"
#include "game/ui/RunReport.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop.store(true); }

std::string DefaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An installed copy sits beside the executable's share folder; a build uses the repository's.
    const fs::path exe = fs::canonical(fs::path(argv0), ec);
    if (!ec) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "idle-resort" / "assets";
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return IR_SOURCE_ASSETS;
}

// "1280x720" → width and height; false for anything else.
bool ParseSize(const std::string& text, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 160 || b < 120 || a > 16384 || b > 16384) return false;
    w = a;
    h = b;
    return true;
}

// Opens a page at a game time (for screenshots and balancing looks at a running game).
eng::Task<void> OpenPageAt(int pageId, double at, std::optional<int> param) {
    co_await eng::Seconds(at);
    game::UIMgr::Instance().Open(pageId, param ? std::any(*param) : std::any());
}

int CountGameMgrs(eng::GameObject* go) {
    int n = go->GetComponent<game::GameMgr>() ? 1 : 0;
    for (const auto& c : go->children()) n += CountGameMgrs(c.get());
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    CLI::App cli{"Idle Resort: tourists come by boat, you build the island they pay to enjoy."};
    bool headless = false;
    double seconds = 0;
    std::string dataDir;
    std::string assetsDir;
    std::string logFile;
    std::string startScene = "GameStart";
    std::uint64_t seed = 0;
    bool realtime = false;
    bool patchMode = false;
    bool releaseMode = false;
    std::string patchServer = game::PatchMgr::kDefaultPatchServer;
    std::string screenshot;
    double screenshotAt = -1;
    std::string windowSize;
    int width = 0, height = 0;
    bool autoplay = false;
    int openPage = -1;
    double openPageAt = 0;
    std::optional<int> openPageParam;
    std::string reportFile;
    cli.add_flag("--headless", headless, "run without a window (no pixels, no sound)");
    cli.add_option("--seconds", seconds, "stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "where stored preferences and files live");
    cli.add_option("--assets", assetsDir, "the assets folder");
    cli.add_option("--log", logFile, "also write the log to this file");
    cli.add_option("--seed", seed, "seed of the game's randomness");
    cli.add_option("--start-scene", startScene, "address of the scene to start with");
    cli.add_flag("--realtime", realtime, "pace a run with --seconds at the target frame rate");
    cli.add_flag("--patch-mode", patchMode, "check the patch server and download updates before the game starts");
    cli.add_flag("--release-mode", releaseMode, "with --patch-mode: first copy the packaged assets to the data folder");
    auto* serverOpt = cli.add_option("--patch-server", patchServer, "base address of the patch server")
                          ->capture_default_str();
    cli.add_option("--screenshot", screenshot, "write a PNG of the frame to this file (needs a window)");
    cli.add_option("--screenshot-at", screenshotAt, "game time of the screenshot in seconds (default: the last frame)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--window", windowSize, "window size in points, WIDTHxHEIGHT (default 1280x720)");
    cli.add_option("--width", width, "window width in points")->check(CLI::Range(160, 16384));
    cli.add_option("--height", height, "window height in points")->check(CLI::Range(120, 16384));
    cli.add_option("--open-page", openPage, "open the page with this id (see UISettings) at --open-page-at");
    cli.add_option("--open-page-at", openPageAt, "game time in seconds at which --open-page opens")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--open-page-param", openPageParam, "a whole number handed to the page --open-page opens");
    cli.add_flag("--autoplay", autoplay, "let a simple player buy the cheapest affordable upgrade whenever there is one");
    cli.add_option("--report", reportFile, "write a JSON summary of the run to this file when it ends");
    CLI11_PARSE(cli, argc, argv);

    eng::WindowOptions windowOptions;
    if (!windowSize.empty() && !ParseSize(windowSize, windowOptions.width, windowOptions.height)) {
        std::fprintf(stderr, "idle-resort: --window wants WIDTHxHEIGHT (at least 160x120), not \"%s\"\n", windowSize.c_str());
        return 2;
    }
    if (width > 0) windowOptions.width = width;
    if (height > 0) windowOptions.height = height;

    if (!logFile.empty() && !eng::Log::ToFile(logFile)) {
        std::fprintf(stderr, "idle-resort: cannot write the log file %s\n", logFile.c_str());
        return 2;
    }
    if (assetsDir.empty()) assetsDir = DefaultAssets(argv[0]);
    game::GameMgr::OverrideSettings(patchMode ? std::optional<bool>(true) : std::nullopt,
                                    releaseMode ? std::optional<bool>(true) : std::nullopt);
    if (serverOpt->count() > 0) game::PatchMgr::SetPatchServer(patchServer);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (!screenshot.empty() && seconds <= 0 && screenshotAt < 0) {
        std::fprintf(stderr, "idle-resort: --screenshot needs --seconds or --screenshot-at to say which frame\n");
        return 2;
    }
    // A screenshot at a given time ends the run there unless a longer run was asked for.
    if (!screenshot.empty() && screenshotAt >= 0 && seconds <= 0) seconds = screenshotAt;
    // Without a time limit, pace the run like a game.
    if (seconds <= 0) realtime = true;

    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> startupMarks;
    const auto mark = [&startupMarks](const char* phase) {
        startupMarks.emplace_back(phase, std::chrono::steady_clock::now());
    };
    mark("command_line");
    std::unique_ptr<eng::GameWindow> window;
    if (!headless) {
        std::string reason;
        window = eng::GameWindow::Open(windowOptions, reason);
        if (!window) {
            eng::Log::Info("No display available (" + reason + "); running headless");
            headless = true;
        }
    }
    if (!screenshot.empty() && !window) {
        eng::Log::Error("Cannot take the screenshot " + screenshot + ": it needs a window, and this run is headless");
        return 2;
    }

    int rc = 0;
    {
        eng::EngineConfig cfg;
        cfg.dataPath = dataDir;
        cfg.assetsPath = assetsDir;
        cfg.headless = headless;
        if (window) mark("window");
        eng::Engine engine(cfg);
        eng::Random::Seed(seed);
        if (window) {
            std::string error;
            if (!window->Attach(engine, error)) {
                eng::Log::Error("Start-up failed: the window cannot draw: " + error);
                return 2;
            }
        }
        mark("engine");

        if (!engine.assets().InitializeNow()) {
            eng::Log::Error("Start-up failed: the assets folder " + assetsDir + " cannot be read");
            return 2;
        }
        mark("asset_catalogue");
        std::string error;
        eng::Scene* scene = engine.assets().LoadSceneNow(startScene, eng::LoadSceneMode::Single, error);
        if (!scene) {
            eng::Log::Error("Start-up failed: the start scene \"" + startScene + "\" cannot be loaded: " + error);
            return 2;
        }
        int managers = 0;
        for (eng::GameObject* r : engine.scenes().AllRoots()) managers += CountGameMgrs(r);
        if (managers != 1) {
            eng::Log::Error("Start-up failed: the start scene must hold exactly one GameMgr, it holds " +
                            std::to_string(managers));
            return 2;
        }

        // The UI lays out for the size of the screen it is shown on.
        eng::UISystem::Get().SetScreenSize(
            {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())});
        eng::Handle<game::RunReport> report;
        if (!reportFile.empty()) {
            eng::GameObject* go = eng::GameObject::Create("RunReport");
            eng::DontDestroyOnLoad(go);
            report = go->AddComponent<game::RunReport>();
            report->processStart = processStart;
            mark("start_scene");
            report->startupMarks = std::move(startupMarks);
        }
        if (openPage >= 0) eng::StartDetached(OpenPageAt(openPage, openPageAt, openPageParam));
        if (autoplay) {
            eng::GameObject* go = eng::GameObject::Create("AutoPlayer");
            eng::DontDestroyOnLoad(go);
            go->AddComponent<game::AutoPlayer>();
        }

        eng::FrameLoopOptions loop;
        loop.seconds = seconds;
        loop.realtime = realtime;
        loop.screenshotPath = screenshot;
        loop.screenshotAt = screenshotAt;
        loop.stop = &g_stop;
        // The patch step waits on the network, which runs in real time: pace the frames meanwhile.
        loop.paceWhile = [] { return game::PatchMgr::HasInstance(); };
        const eng::FrameLoopResult result = eng::RunFrameLoop(engine, window.get(), loop);
        if (!screenshot.empty() && !result.screenshotWritten) {
            eng::Log::Error("Cannot write the screenshot " + screenshot + ": " + result.screenshotError);
            rc = 1;
        }
        if (!reportFile.empty()) {
            std::string reportError;
            if (!report || !report->Write(reportFile, reportError)) {
                eng::Log::Error("Cannot write the report " + reportFile + ": " +
                                (report ? reportError : std::string("the run lost its recorder")));
                rc = 1;
            }
        }
        if (window)
            eng::Log::Info("Frames: " + std::to_string(result.frames) + ", mean frame time " +
                           std::to_string(result.meanFrameMs) + " ms");
    }
    window.reset();
    game::detail::ResetAllSingletons();
    return rc;
}
