// idle-resort: the game, in a window or headless.
#include <any>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "engine/assets/AssetLoader.h"
#include "engine/async/Awaitables.h"
#include "engine/async/Scheduler.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/NameRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/GameWindow.h"
#include "engine/ui/UISystem.h"
#include "game/battle/BattleAutoPilot.h"
#include "game/data/FileSystem.h"
#include "game/framework/GameMgr.h"
#include "game/framework/Singleton.h"
#include "game/patch/PatchMgr.h"
#include "game/ui/AutoPlayer.h"
#include "game/ui/RunReport.h"
#include "game/ui/UIMainMenuView.h"
#include "game/ui/UIMgr.h"

namespace {

// Set by the signal handler and read by the frame loop through a pointer. It lives for the whole
// program, so the pointer cannot dangle.
std::atomic<bool> g_stop{false};

// Does nothing but set the flag, as little else is allowed inside a signal handler. The frame loop
// then ends and main returns the usual way, so the report is still written and the throwaway
// folder removed.
void OnSignal(int) {
    g_stop.store(true);
}

// The assets beside the binary: a build folder links them in, an installed tree keeps them under
// share/ (found relative to bin/, so the tree may be moved).
std::string DefaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    // The link in /proc names the real binary even when the program was found through PATH or a
    // symlink. argv[0] is used only if the link cannot be read.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::canonical(fs::path(argv0), ec);
    const fs::path bin = exe.parent_path();
    // Resolves ".." in the text alone, without looking at the disk, so it also gives a readable
    // path when the folder does not exist.
    const fs::path installed = (bin / IR_ASSETS_FROM_BIN).lexically_normal();
    // A folder named assets next to the binary wins over the installed one.
    if (fs::is_directory(bin / "assets", ec)) return (bin / "assets").string();
    return installed.string();  // when it is missing, the start-up error names where it was looked for
}

// A data folder of its own for a run that keeps nothing: a copy of the player's, removed at the end.
class ThrowawayFolder {
public:
    // Starts without a folder, and the destructor then does nothing. This lets main declare the
    // object on every run and fill it only for --no-save.
    ThrowawayFolder() = default;
    // Two objects with the same path would both delete it, so copying is not allowed.
    ThrowawayFolder(const ThrowawayFolder&) = delete;
    ThrowawayFolder& operator=(const ThrowawayFolder&) = delete;
    // Errors are dropped through ec because a destructor must not throw. In main the object is
    // declared before the engine and the window, so it is destroyed after them, when they no
    // longer use the files. It also covers the early returns.
    ~ThrowawayFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // Returns false only if the folder itself cannot be made. A player who has no data folder yet
    // simply gets an empty one.
    bool Make(const std::string& copyOf) {
        namespace fs = std::filesystem;
        std::error_code ec;
        // mkdtemp replaces the six X characters in this buffer with a unique ending and creates
        // the folder, open to this user only. path_ is set after that has worked, so the
        // destructor never deletes a folder that was not created here.
        std::string pattern = (fs::temp_directory_path(ec) / "idle-resort-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) return false;
        path_ = pattern;
        // What cannot be read is left out: the run then starts from less, never from someone's save.
        if (fs::is_directory(copyOf, ec))
            fs::copy(copyOf, path_, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        return true;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Opens a page at a game time (for screenshots and balancing looks at a running game).
eng::Task<void> OpenPageAt(int pageId, double at, std::optional<int> param) {
    // The parameters are passed by value because the task outlives the call that starts it; the
    // coroutine keeps its own copies while it waits.
    co_await eng::Seconds(at);
    // Without a parameter the page gets an empty any, which it can tell apart from a 0 that was
    // given.
    game::UIMgr::Instance().Open(pageId, param ? std::any(*param) : std::any());
}

// Walks the whole tree below go, adding 1 for an object that has the component. A root without one
// whose two children each have one gives 2.
int CountGameMgrs(eng::GameObject* go) {
    int n = go->GetComponent<game::GameMgr>() ? 1 : 0;
    for (const auto& c : go->children()) n += CountGameMgrs(c.get());
    return n;
}

}  // namespace

// Everything that can be refused cheaply is checked first: the command line, the output files, the
// data folder. Then come the window, the engine, the assets and the start scene, each step needing
// the one before, and then the frame loop. A failure before the loop returns kExitBadStart; after
// it, rc collects what went wrong.
int main(int argc, char** argv) {
    // Taken before any other work, so that the start-up times in the report include the parsing.
    const auto processStart = std::chrono::steady_clock::now();
    const app::ParseOutcome parsed = app::ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    if (!parsed.options) {
        // A refusal is one line without its newline, which is added below. The help and version
        // texts are printed as they are.
        std::fputs(parsed.text.c_str(), parsed.exitCode == app::kExitOk ? stdout : stderr);
        if (parsed.exitCode != app::kExitOk) std::fputc('\n', stderr);
        return parsed.exitCode;
    }
    // A copy that can be changed: the data and assets folders are filled in below when they were
    // not given.
    app::Options opt = *parsed.options;

    if (const std::string problem = app::CheckOutputFiles(opt); !problem.empty()) {
        std::fprintf(stderr, "idle-resort: %s\n", problem.c_str());
        return app::kExitBadStart;
    }
    if (opt.dataDir.empty()) opt.dataDir = eng::Application::DefaultDataPath();
    ThrowawayFolder throwaway;
    // With --no-save the player's folder is only read. DataFolderProblem is not called, as it
    // would create the folder and write a test file in it.
    if (opt.noSave) {
        if (!throwaway.Make(opt.dataDir)) {
            std::fprintf(stderr, "idle-resort: --no-save cannot make a throwaway data folder in %s\n",
                         std::filesystem::temp_directory_path().c_str());
            return app::kExitBadStart;
        }
    } else if (const std::string problem = app::DataFolderProblem(opt.dataDir); !problem.empty()) {
        // A game that cannot be saved is not started: the player would lose what they play.
        std::fprintf(stderr,
                     "idle-resort: the data folder %s cannot be used (%s); choose another --data-dir, or "
                     "--no-save for a run that keeps nothing\n",
                     opt.dataDir.c_str(), problem.c_str());
        return app::kExitBadStart;
    }

    // A size that was not given keeps the default of WindowOptions, so --width alone changes only
    // the width.
    eng::WindowOptions windowOptions;
    if (opt.windowWidth) windowOptions.width = *opt.windowWidth;
    if (opt.windowHeight) windowOptions.height = *opt.windowHeight;

    if (!opt.logFile.empty() && !eng::Log::ToFile(opt.logFile)) {
        std::fprintf(stderr, "idle-resort: cannot write the log file %s\n", opt.logFile.c_str());
        return app::kExitBadStart;
    }
    std::string clashes;
    if (!eng::NameRegistries::Check(clashes)) {
        eng::Log::Error("Start-up failed: " + clashes);
        return app::kExitBadStart;
    }
    if (opt.noSave) eng::Log::Info("Throwaway run: nothing is kept (data in " + throwaway.path() + ")");
    if (opt.assetsDir.empty()) opt.assetsDir = DefaultAssets(argv[0]);
    // An absent flag is passed as nullopt, not as false: the command line can ask for these modes
    // but does not ask for them to be off.
    game::GameMgr::OverrideSettings(opt.patchMode ? std::optional<bool>(true) : std::nullopt,
                                    opt.releaseMode ? std::optional<bool>(true) : std::nullopt);
    // Set before the start scene is loaded, so the values are in place before any object in it
    // runs.
    if (opt.patchServer) game::PatchMgr::SetPatchServer(*opt.patchServer);
    if (opt.patchDeadline) game::PatchMgr::SetPatchDeadlineSeconds(*opt.patchDeadline);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    // A screenshot at a given time ends the run there unless a longer run was asked for.
    double seconds = opt.seconds.value_or(0);
    // "--screenshot-at 5" without --seconds gives a run of 5 seconds; with "--seconds 20" it stays
    // 20 and the picture is taken on the way.
    if (!opt.screenshot.empty() && opt.screenshotAt && !opt.seconds) seconds = *opt.screenshotAt;
    // Without a time limit, pace the run like a game.
    bool realtime = opt.realtime || seconds <= 0;
    // A separate variable, because a missing display can turn a windowed run into a headless one
    // below.
    bool headless = opt.headless;
    const std::string& screenshot = opt.screenshot;

    // Each entry holds a phase name and the moment that phase ended, so the length of a phase is
    // the distance to the entry before it.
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
    // The parser has already refused --screenshot with --headless. This catches the other way to
    // end up without a window: no display could be opened. The run stops now instead of playing to
    // the end without its picture.
    if (!screenshot.empty() && !window) {
        eng::Log::Error("Cannot take the screenshot " + screenshot +
                        ": it needs a window, and this run is headless");
        return app::kExitBadStart;
    }
    if (headless && seconds <= 0)
        eng::Log::Info("Running headless until stopped: Ctrl+C or SIGTERM ends the run");

    int rc = 0;
    {
        eng::EngineConfig cfg;
        // opt.dataDir still names the player's own folder in a throwaway run, so the choice has to
        // be made here.
        cfg.dataPath = opt.noSave ? throwaway.path() : opt.dataDir;
        cfg.assetsPath = opt.assetsDir;
        cfg.headless = headless;
        if (window) mark("window");
        eng::Engine engine(cfg);
        // Seeded before the scene is loaded, so that random draws made during loading also follow
        // --seed.
        eng::Random::Seed(opt.seed);
        if (window) {
            std::string error;
            // The window was opened before the engine existed and is joined to it here. A failure
            // ends the start instead of falling back to headless, as a missing display does.
            if (!window->Attach(engine, error)) {
                eng::Log::Error("Start-up failed: the window cannot draw: " + error);
                return app::kExitBadStart;
            }
        }
        mark("engine");

        // Files a patch brought to the device come before the packaged ones.
        engine.assets().SetOverlayRoot(game::FileSystem::LocalDocumentPath());
        if (!engine.assets().InitializeNow()) {
            eng::Log::Error("Start-up failed: the assets folder " + opt.assetsDir + " cannot be read");
            return app::kExitBadStart;
        }
        mark("asset_catalogue");
        std::string error;
        eng::Scene* scene = engine.assets().LoadSceneNow(opt.startScene, eng::LoadSceneMode::Single, error);
        if (!scene) {
            eng::Log::Error("Start-up failed: the start scene \"" + opt.startScene +
                            "\" cannot be loaded: " + error);
            return app::kExitBadStart;
        }
        // Counted over all roots of the loaded scenes. A scene given with --start-scene that has
        // no manager, or a second one, is refused here before the first frame.
        int managers = 0;
        for (eng::GameObject* r : engine.scenes().AllRoots()) managers += CountGameMgrs(r);
        if (managers != 1) {
            eng::Log::Error("Start-up failed: the start scene must hold exactly one GameMgr, it holds " +
                            std::to_string(managers));
            return app::kExitBadStart;
        }

        // The UI lays out for the size of the screen it is shown on.
        eng::UISystem::Get().SetScreenSize(
            {static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height())});
        // Declared outside the if because it is needed again after the loop. It is a handle and
        // not a plain pointer, so the check there can notice that the component is gone.
        eng::Handle<game::RunReport> report;
        if (!opt.reportFile.empty()) {
            eng::GameObject* go = eng::GameObject::Create("RunReport");
            // Start-up leaves the start scene for others later; without this the recorder would be
            // destroyed with the scene it was made in.
            eng::DontDestroyOnLoad(go);
            report = go->AddComponent<game::RunReport>();
            report->processStart = processStart;
            mark("start_scene");
            // The list is moved away here, so the last mark has to be made just before and none
            // may follow.
            report->startupMarks = std::move(startupMarks);
        }
        // Runs beside the frame loop and is not awaited: its wait is in game time, which only
        // passes once frames run.
        if (opt.openPage) eng::StartDetached(OpenPageAt(*opt.openPage, opt.openPageAt, opt.openPageParam));
        if (opt.autoplay) {
            eng::GameObject* go = eng::GameObject::Create("AutoPlayer");
            eng::DontDestroyOnLoad(go);
            auto* player = go->AddComponent<game::AutoPlayer>();
            // The parser has already checked the name against its own list. Cheapest is the
            // fallback for a name the game's list does not have.
            player->strategy = game::AutoplayStrategyFromName(opt.autoplayStrategy)
                                   .value_or(game::AutoplayStrategy::Cheapest);
            // The player is seeded by itself with the same number, so a random strategy can be
            // repeated with --seed.
            player->Seed(opt.seed);
        }

        if (opt.battleAt) {
            eng::GameObject* go = eng::GameObject::Create("BattleAutoPilot");
            eng::DontDestroyOnLoad(go);
            auto* pilot = go->AddComponent<game::BattleAutoPilot>();
            pilot->battleAt = *opt.battleAt;
            // When the option is absent the component keeps its own default, so that number is not
            // repeated here.
            pilot->resultAfter = opt.battleResultAfter.value_or(pilot->resultAfter);
        }
        game::UIMainMenuView::DeveloperKeys = opt.dev;

        eng::FrameLoopOptions loop;
        loop.seconds = seconds;
        loop.realtime = realtime;
        loop.screenshotPath = screenshot;
        // -1 stands for "no time given". 0 could not, as it is a valid screenshot time.
        loop.screenshotAt = opt.screenshotAt.value_or(-1);
        loop.stop = &g_stop;
        // The patch step waits on the network, which runs in real time: pace the frames meanwhile.
        loop.paceWhile = [] { return game::PatchMgr::HasInstance(); };
        const eng::FrameLoopResult result = eng::RunFrameLoop(engine, window.get(), loop);
        // Something the game cannot run without failed after the start scene (see GameMgr).
        if (engine.exitCode() != 0) rc = engine.exitCode();
        // An engine failure comes first: its code is kept, and a missing picture is then not
        // reported as a second error.
        if (!screenshot.empty() && !result.screenshotWritten && rc == app::kExitOk) {
            eng::Log::Error("Cannot write the screenshot " + screenshot + ": " + result.screenshotError);
            rc = app::kExitRunFailed;
        }
        // Written even after a failure, since the summary may help to explain it. A report that
        // cannot be written changes the exit code only when nothing failed earlier.
        if (!opt.reportFile.empty()) {
            std::string reportError;
            if (!report || !report->Write(opt.reportFile, reportError)) {
                eng::Log::Error("Cannot write the report " + opt.reportFile + ": " +
                                (report ? reportError : std::string("the run lost its recorder")));
                if (rc == app::kExitOk) rc = app::kExitRunFailed;
            }
        }
        if (window)
            eng::Log::Info("Frames: " + std::to_string(result.frames) + ", mean frame time " +
                           std::to_string(result.meanFrameMs) + " ms");
    }
    // The engine was destroyed at the end of the block above, while the window it was attached to
    // still existed. The window goes next and the game's singletons last; keep this order.
    window.reset();
    game::detail::ResetAllSingletons();
    return rc;
}
