/*
 * Turns the program's arguments into an Options value, or into a text and exit code when there is
 * nothing to run, and tests on disk whether the run's files can be written. Parsing has three
 * stages: CLI11 splits the arguments and fills the plain options, the stored Conversion entries
 * then turn the remaining texts into checked values, and last come the rules that span several
 * options. The first problem ends the work, so the player sees one message at a time. The two disk
 * checks are separate calls on the finished options and report a problem as text, with an empty
 * string meaning none.
 */
#include "app/CommandLine.h"

#include <fcntl.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <algorithm>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>

#include "game/ui/EUIPageID.h"

#ifndef IR_VERSION
// A build that defines no IR_VERSION still compiles and prints "idle-resort unknown".
#define IR_VERSION "unknown"
#endif

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExitCodes =
    "Exit codes: 0 the run ended well; 1 something failed while the game ran (a screenshot or report\n"
    "that could not be written); 2 the command line was refused or the game could not start.\n";

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Whole text as a finite number, or nothing.
std::optional<double> ToNumber(const std::string& text) {
    // from_chars ignores the locale and skips no leading spaces, so "1.5" reads the same
    // everywhere and " 1.5" is refused. The p != end test refuses trailing text such as "5s". The
    // isfinite test is needed because from_chars accepts "inf" and "nan", which would slip through
    // or upset the range checks of the callers.
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The type sets the range: a number too large for Int comes back as an error instead of wrapping.
// For an unsigned Int a minus sign is no part of a number, so "-1" is refused as a seed but
// accepted as an int.
template <class Int>
std::optional<Int> ToWhole(const std::string& text) {
    Int v{};
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

// "1280x720" → width and height within the window limits.
bool ToSize(const std::string& text, int& w, int& h) {
    // Splits at the first x only. "1280x720" gives "1280" and "720", while "1280x720x2" leaves
    // "720x2" for the height, which ToWhole refuses. An empty side, as in "x720", is refused the
    // same way. w and h are written only after both numbers pass, so a refusal leaves them as they
    // were.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const auto a = ToWhole<int>(text.substr(0, x));
    const auto b = ToWhole<int>(text.substr(x + 1));
    if (!a || !b || *a < 160 || *b < 120 || *a > 16384 || *b > 16384) return false;
    w = *a;
    h = *b;
    return true;
}

// Builds the list shown when --open-page is refused. PageIdName answers an id it has no name for
// with the id's own digits, and those ids are skipped. Only ids 1 to 99 are tried, so a page
// numbered 100 or above would be accepted by IsKnownPage but not listed here.
std::string KnownPages() {
    std::string list;
    for (int id = 1; id < 100; ++id) {
        const std::string name = game::PageIdName(id);
        if (name == std::to_string(id)) continue;
        list += (list.empty() ? "" : ", ") + std::to_string(id) + " " + name;
    }
    return list;
}

bool IsKnownPage(int id) {
    return game::PageIdName(id) != std::to_string(id);
}

// Options whose value needs converting keep their text here until the parse is over; each turns
// its text into the option's value or answers with what it wants.
struct Conversion {
    // Also the key for cli.count(), so it must be exactly the name the option was registered
    // under.
    std::string name;
    std::string text;
    bool given = false;
    // Runs after the parse and writes into variables of ParseCommandLine by reference, so it must
    // not be kept beyond that call.
    std::function<bool(const std::string&)> apply;  // false: the text is refused
    // Completes the sentence "NAME wants ..., not TEXT" in the refusal.
    std::string wants;
};

// Tests by opening the file for real, which covers permissions, missing parent folders and
// read-only disks in one step. A file that this test itself created is removed again, so a run
// refused later leaves no empty file behind. The result is empty on success, else a full sentence
// with the option and the path.
std::string CanWrite(const std::string& option, const std::string& path) {
    std::error_code ec;
    const std::string refused = option + " cannot write " + path + ": ";
    if (fs::is_directory(path, ec)) return refused + "it is a folder";
    // Must be asked before the open, because O_CREAT makes the file exist either way.
    const bool existed = fs::exists(path, ec);
    // Open without truncating, so that a file already there is left as it is.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return refused + std::strerror(errno);
    ::close(fd);
    if (!existed) fs::remove(path, ec);
    return "";
}

}  // namespace

std::string VersionText() {
    return std::string("idle-resort ") + IR_VERSION;
}

// Returns with options set only at the very end; each earlier return leaves them empty, which is
// how the caller knows to print the text and exit. The option lambdas hold references to locals
// declared along the way, so those locals and the loop that runs the conversions have to stay in
// this one function.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    CLI::App cli{"Idle Resort: tourists come by boat, you build the island they pay to enjoy."};
    // Usage shows the name the program was started by, without its folder. An empty argument list
    // has no args[0] to read, hence the fixed name.
    cli.name(args.empty() ? "idle-resort" : fs::path(args[0]).filename().string());
    cli.footer(kExitCodes);

    std::deque<Conversion> conversions;  // CLI11 writes into their texts: they must not move
    // An option with a value that is checked once everything is parsed.
    const auto valued = [&](const std::string& name, const std::string& type, const std::string& help,
                            std::string wants, std::function<bool(const std::string&)> apply) {
        // A deque keeps its elements in place when one is added at the end. The reference c, and
        // the c.text that CLI11 is bound to, therefore stay valid as more options are declared; a
        // vector could move them.
        Conversion& c = conversions.emplace_back();
        c.name = name;
        c.wants = std::move(wants);
        c.apply = std::move(apply);
        return cli.add_option(name, c.text, help)->type_name(type);
    };
    // Makes the apply function for an option in seconds. The target is captured by reference and
    // must outlive the conversion loop. With zeroAllowed false, "0" is refused, as for --seconds;
    // with true it is kept, as for --screenshot-at, where 0 is the start of the game.
    const auto seconds = [](std::optional<double>& into, bool zeroAllowed) {
        return [&into, zeroAllowed](const std::string& t) {
            const auto v = ToNumber(t);
            if (!v || *v < 0 || (!zeroAllowed && *v == 0)) return false;
            into = *v;
            return true;
        };
    };
    // Held as an optional until the conversions are done, since the field in Options is a plain
    // double.
    std::optional<double> openPageAt;
    std::string autoplayText;
    bool version = false;

    // Every option, in the order --help lists them. A new option is one line here, plus a rule
    // below if it needs another option or a check of its own.
    cli.add_flag("--headless", o.headless, "run without a window (also chosen when no display is available)");
    valued("--seconds", "SECONDS",
           "stop after this many seconds of game time; without it the game runs until quit",
           "a number of seconds above 0 (leave it out to play until you quit)", seconds(o.seconds, false));
    cli.add_flag("--realtime", o.realtime, "pace a run with --seconds at the target frame rate");
    cli.add_option("--data-dir", o.dataDir, "where stored preferences and files live")->type_name("DIR");
    cli.add_flag("--no-save", o.noSave,
                 "a throwaway run: play from a copy of the data folder and keep nothing when it ends");
    cli.add_option("--assets", o.assetsDir, "the assets folder")->type_name("DIR");
    cli.add_option("--log", o.logFile, "also write the log to this file")->type_name("FILE");
    // Read as an unsigned 64-bit number, so the whole range up to 18446744073709551615 can be used
    // and anything larger is refused.
    valued("--seed", "N", "seed of the game's randomness", "a whole number ≥ 0", [&](const std::string& t) {
        const auto v = ToWhole<std::uint64_t>(t);
        if (v) o.seed = *v;
        return v.has_value();
    });
    cli.add_option("--start-scene", o.startScene, "address of the scene to start with")
        ->type_name("NAME")
        ->capture_default_str();
    cli.add_flag("--patch-mode", o.patchMode,
                 "check the patch server and download updates before the game starts");
    cli.add_flag("--release-mode", o.releaseMode,
                 "with --patch-mode: first copy the packaged assets to the data folder");
    // Only the scheme is checked, in lower case and at the very start of the text. The rest of the
    // address is taken as given.
    valued("--patch-server", "URL", "base address of the patch server", "an http:// or https:// address",
           [&](const std::string& t) {
               if (t.rfind("http://", 0) != 0 && t.rfind("https://", 0) != 0) return false;
               o.patchServer = t;
               return true;
           });
    valued("--patch-deadline", "SECONDS",
           "with --patch-mode: the most seconds the patch step may take (default 60)",
           "a number of seconds above 0", seconds(o.patchDeadline, false));
    cli.add_option("--screenshot", o.screenshot, "write a PNG of the frame to this file (needs a window)")
        ->type_name("FILE");
    valued("--screenshot-at", "SECONDS", "game time of the screenshot in seconds (default: the last frame)",
           "a game time in seconds ≥ 0", seconds(o.screenshotAt, true));
    valued("--window", "WxH",
           "window size in points, WIDTHxHEIGHT (default 1280x720; phones upright: 720x1280, 1080x1920, "
           "1080x2400)",
           "WIDTHxHEIGHT from 160x120 to 16384x16384", [&](const std::string& t) {
               int w = 0, h = 0;
               if (!ToSize(t, w, h)) return false;
               o.windowWidth = w;
               o.windowHeight = h;
               return true;
           });
    // Sets the width alone and leaves the height to --window or the default: "--window 1280x720
    // --width 800" ends as 800x720, in whichever order the two were typed.
    valued("--width", "W", "window width in points", "a width in points from 160 to 16384",
           [&](const std::string& t) {
               const auto v = ToWhole<int>(t);
               if (!v || *v < 160 || *v > 16384) return false;
               o.windowWidth = *v;
               return true;
           });
    valued("--height", "H", "window height in points", "a height in points from 120 to 16384",
           [&](const std::string& t) {
               const auto v = ToWhole<int>(t);
               if (!v || *v < 120 || *v > 16384) return false;
               o.windowHeight = *v;
               return true;
           });
    valued("--open-page", "ID", "open the page with this id at --open-page-at",
           "the id of a page: " + KnownPages(), [&](const std::string& t) {
               const auto v = ToWhole<int>(t);
               if (!v || !IsKnownPage(*v)) return false;
               o.openPage = *v;
               return true;
           });
    valued("--open-page-at", "SECONDS", "game time in seconds at which --open-page opens",
           "a game time in seconds ≥ 0", seconds(openPageAt, true));
    valued("--open-page-param", "N", "a whole number handed to the page --open-page opens", "a whole number",
           [&](const std::string& t) {
               const auto v = ToWhole<int>(t);
               if (v) o.openPageParam = *v;
               return v.has_value();
           });
    // The value is optional. A bare --autoplay raises the option's count but leaves autoplayText
    // empty, so the count, not the text, has to decide whether autoplay is on.
    auto* autoplay =
        cli.add_option("--autoplay", autoplayText,
                       "let a simple player buy whenever the resort allows: cheapest (the default), "
                       "random (seeded by --seed), people-first or build-first")
            ->expected(0, 1)
            ->type_name("[STRATEGY]");
    cli.add_option("--report", o.reportFile, "write a JSON summary of the run to this file when it ends")
        ->type_name("FILE");
    std::optional<double> battleAt, battleResultAfter;
    valued("--battle-at", "SECONDS", "enter a battle at this game time (headless too)",
           "a game time in seconds ≥ 0", seconds(battleAt, true));
    valued("--battle-result-after", "SECONDS",
           "with --battle-at: take the result page after this many game seconds (default 3)",
           "a number of seconds ≥ 0", seconds(battleResultAfter, true));
    cli.add_flag("--dev", o.dev, "developer keys: R for money, number keys to jump in the build order");
    cli.add_flag("--version", version, "print the version and exit");

    ParseOutcome out;
    // Fills the outcome and returns a copy, so that a check can refuse in one statement. The text
    // has no newline at its end; the caller adds it.
    const auto refuse = [&](const std::string& line) {
        out.exitCode = kExitBadStart;
        out.text = "idle-resort: " + line;
        return out;
    };
    // Drops the program name. With an empty args, begin() + 1 would lie past the end, so the range
    // is made empty instead.
    std::vector<std::string> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
    std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments last first
    try {
        cli.parse(rest);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError in CLI11, so it has to be caught first; otherwise
        // --help would end as a refused command line. The exit code keeps its default of 0.
        out.text = cli.help();
        return out;
    } catch (const CLI::ParseError& e) {
        // Messages from CLI11 may span lines, but a refusal is promised to be a single one.
        std::string what = e.what();
        for (char& ch : what)
            if (ch == '\n') ch = ' ';
        return refuse(what + " (see --help)");
    }
    // Answered before the values are converted, so "--version --seed abc" still prints the
    // version. An unknown option has already been refused by the parse.
    if (version) {
        out.text = VersionText() + "\n";
        return out;
    }
    // In the order declared above, so that --width and --height win over --window.
    for (Conversion& c : conversions) {
        // An option that was not given has an empty text, which its apply would refuse, so it must
        // be skipped. Its field then keeps the default from Options.
        if (cli.count(c.name) == 0) continue;
        if (!c.apply(c.text)) return refuse(c.name + " wants " + c.wants + ", not " + Quoted(c.text));
    }
    o.openPageAt = openPageAt.value_or(0);
    o.battleAt = battleAt;
    o.battleResultAfter = battleResultAfter;
    if (autoplay->count() > 0) {
        o.autoplay = true;
        if (!autoplayText.empty()) {
            // Comparing with a std::string compares the characters, not the pointers in the table.
            // An unlisted name is refused here, before it reaches the options.
            const auto known =
                std::find(std::begin(kAutoplayStrategies), std::end(kAutoplayStrategies), autoplayText);
            if (known == std::end(kAutoplayStrategies))
                return refuse("--autoplay wants one of cheapest, random, people-first or build-first, not " +
                              Quoted(autoplayText));
            o.autoplayStrategy = autoplayText;
        }
    }

    // Options that only mean something with another one.
    const auto needs = [&](const char* option, const char* other, bool given) -> std::optional<std::string> {
        // Asks whether the option was typed, not what its value is, so a default never triggers
        // the rule. The parameter given tells whether the other option is in effect.
        if (cli.count(option) > 0 && !given) return std::string(option) + " needs " + other;
        return std::nullopt;
    };
    // All the rules are evaluated when the list is built, then the first problem in list order is
    // reported. They read converted values such as o.openPage, so they must come after the
    // conversion loop.
    for (const auto& problem : {
             needs("--screenshot-at", "--screenshot", !o.screenshot.empty()),
             needs("--release-mode", "--patch-mode", o.patchMode),
             needs("--patch-deadline", "--patch-mode", o.patchMode),
             needs("--open-page-at", "--open-page", o.openPage.has_value()),
             needs("--battle-result-after", "--battle-at", o.battleAt.has_value()),
             needs("--open-page-param", "--open-page", o.openPage.has_value()),
         })
        if (problem) return refuse(*problem);
    // A picture needs a window and a definite frame: either its own time or the last frame of a
    // limited run. With --seconds 10, --screenshot-at 12 is refused because the run never gets
    // there, while 10 is still accepted.
    if (!o.screenshot.empty()) {
        if (o.headless) return refuse("--screenshot needs a window: leave out --headless");
        if (!o.seconds && !o.screenshotAt)
            return refuse("--screenshot needs --seconds or --screenshot-at to say which frame");
        if (o.seconds && o.screenshotAt && *o.screenshotAt > *o.seconds) {
            // A stream prints the numbers briefly, as 12 instead of the 12.000000 that
            // std::to_string would give.
            std::ostringstream s;
            s << "--screenshot-at " << *o.screenshotAt << " is after the end of the run (--seconds "
              << *o.seconds << ")";
            return refuse(s.str());
        }
    }
    // Without --open-page-at the time is 0, which cannot exceed --seconds because that must be
    // above 0. So this only refuses a time the player typed.
    if (o.openPage && o.seconds && o.openPageAt > *o.seconds) {
        std::ostringstream s;
        s << "--open-page-at " << o.openPageAt << " is after the end of the run (--seconds " << *o.seconds
          << ")";
        return refuse(s.str());
    }
    out.options = std::move(o);
    return out;
}

std::string CheckOutputFiles(const Options& options) {
    // Holds pointers into options, so nothing is copied. The table order decides which problem is
    // reported when several files fail.
    const std::pair<const char*, const std::string*> files[] = {{"--log", &options.logFile},
                                                                {"--report", &options.reportFile},
                                                                {"--screenshot", &options.screenshot}};
    for (const auto& [option, path] : files) {
        if (path->empty()) continue;
        if (std::string problem = CanWrite(option, *path); !problem.empty()) return problem;
    }
    return "";
}

std::string DataFolderProblem(const std::string& dir) {
    std::error_code ec;
    // Checked first to give a plain reason when a file has the folder's name. For a folder that
    // already exists, create_directories changes nothing and reports no error, so new and existing
    // folders share the rest of the path.
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) return "it is not a folder";
    fs::create_directories(dir, ec);
    if (ec) return "cannot create it: " + ec.message();
    // A file made and removed again: the folder takes new files (the store and its journal).
    const std::string probe = (fs::path(dir) / (".write-test-" + std::to_string(::getpid()))).string();
    // The process id keeps two games that start together from using the same name. O_EXCL makes
    // the open fail if the file exists, so the unlink below only removes a file made here.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot write in it: " + std::string(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    // A writable folder can still hold a store this user may not write, for example one left by
    // another account. A store that does not exist yet is fine, since the folder has just been
    // shown to take new files.
    const fs::path store = fs::path(dir) / "prefs.sqlite";
    if (fs::exists(store, ec) && ::access(store.c_str(), R_OK | W_OK) != 0)
        return "its prefs.sqlite cannot be written: " + std::string(std::strerror(errno));
    return "";
}

}  // namespace app
