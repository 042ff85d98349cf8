#pragma once
// The game's command line: what a run was asked to do, checked before anything starts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One set of exit codes for the whole program.
constexpr int kExitOk = 0;
constexpr int kExitRunFailed = 1;  // something failed while the game ran
constexpr int kExitBadStart = 2;   // bad command line, or the game could not start

struct Options {
    bool headless = false;
    std::optional<double> seconds;  // game time to run; absent: until the player quits
    bool realtime = false;
    std::string dataDir;  // empty: the player's own data folder
    bool noSave = false;
    std::string assetsDir;  // empty: found from the executable
    std::string logFile;
    std::uint64_t seed = 0;
    std::string startScene = "GameStart";
    bool patchMode = false;
    bool releaseMode = false;
    std::optional<std::string> patchServer;
    std::optional<double> patchDeadline;  // seconds; absent: the patch step's default
    std::string screenshot;
    std::optional<double> screenshotAt;
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    bool autoplay = false;
    std::string autoplayStrategy = "cheapest";  // one of kAutoplayStrategies
    std::optional<int> openPage;
    double openPageAt = 0;
    std::optional<int> openPageParam;
    std::string reportFile;
    std::optional<double> battleAt;           // game time at which a battle is entered
    std::optional<double> battleResultAfter;  // with battleAt: seconds until the result is taken
    bool dev = false;                         // developer keys on the main menu
};

// What --autoplay may be given; the game's autoplayer knows the same names.
inline constexpr const char* kAutoplayStrategies[] = {"cheapest", "random", "people-first", "build-first"};

// Either options to run with, or a text to print and the code to exit with (--help and --version
// print to stdout and exit 0; a refused command line is one line for stderr and exit 2).
struct ParseOutcome {
    std::optional<Options> options;
    int exitCode = kExitOk;
    std::string text;
};

ParseOutcome ParseCommandLine(const std::vector<std::string>& args);  // args[0] is the program
std::string VersionText();

// Checks every file the run will write (--log, --report, --screenshot) before the game starts;
// empty when all can be written, else one line naming the option and the reason.
std::string CheckOutputFiles(const Options& options);

// Makes sure progress can be stored in dir (creating it if needed); empty when it can, else why not.
std::string DataFolderProblem(const std::string& dir);

}  // namespace app
