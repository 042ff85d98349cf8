// idle-resort: the game, in a window or headless.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/assets/AssetLoader.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/framework/GameMgr.h"
#include "game/framework/Singleton.h"
#include "game/patch/PatchMgr.h"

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

int CountGameMgrs(eng::GameObject* go) {
    int n = go->GetComponent<game::GameMgr>() ? 1 : 0;
    for (const auto& c : go->children()) n += CountGameMgrs(c.get());
    return n;
}

}  // namespace

int main(int argc, char** argv) {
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
    cli.add_flag("--headless", headless, "run without a window (no pixels, no sound)");
    cli.add_option("--seconds", seconds, "stop after this many seconds of game time")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "where stored preferences and files live");
    cli.add_option("--assets", assetsDir, "the assets folder");
    cli.add_option("--log", logFile, "also write the log to this file");
    cli.add_option("--seed", seed, "seed of the game's randomness");
    cli.add_option("--start-scene", startScene, "address of the scene to start with");
    cli.add_flag("--realtime", realtime, "pace a headless run at the target frame rate");
    cli.add_flag("--patch-mode", patchMode, "check the patch server and download updates before the game starts");
    cli.add_flag("--release-mode", releaseMode, "with --patch-mode: first copy the packaged assets to the data folder");
    auto* serverOpt = cli.add_option("--patch-server", patchServer, "base address of the patch server")
                          ->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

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

    // No window yet: every run is headless. Without a time limit, pace it like a game.
    headless = true;
    if (seconds <= 0) realtime = true;

    int rc = 0;
    {
        eng::EngineConfig cfg;
        cfg.dataPath = dataDir;
        cfg.assetsPath = assetsDir;
        cfg.headless = headless;
        eng::Engine engine(cfg);
        eng::Random::Seed(seed);

        if (!engine.assets().InitializeNow()) {
            eng::Log::Error("Start-up failed: the assets folder " + assetsDir + " cannot be read");
            return 2;
        }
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

        const double dt = 1.0 / 30.0;
        auto next = std::chrono::steady_clock::now();
        bool paced = false;
        while (!g_stop.load() && !engine.quitRequested()) {
            if (seconds > 0 && engine.timeState().time >= seconds - 1e-9) break;
            engine.Tick(dt);
            // The patch step waits on the network, which runs in real time: pace the frames meanwhile.
            const bool pace = realtime || game::PatchMgr::HasInstance();
            if (pace && !paced) next = std::chrono::steady_clock::now();
            paced = pace;
            if (pace) {
                const int fps = eng::Time::targetFrameRate() > 0 ? eng::Time::targetFrameRate() : 30;
                next += std::chrono::microseconds(1000000 / fps);
                std::this_thread::sleep_until(next);
            }
        }
        if (g_stop.load()) eng::Log::Info("Stopping on a signal");
        engine.NotifyQuit();
    }
    game::detail::ResetAllSingletons();
    return rc;
}
