// The command line's rules, checked without starting the game, and the binary's answers to them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Adds the program name as the first argument, so the cases below hold only the options.
app::ParseOutcome Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "idle-resort");
    return app::ParseCommandLine(args);
}

// A refusal has to meet all the checks in the loop: no options, the bad-start exit code, the
// expected words, no line break and the program name in front.
TEST(CommandLine, RefusesWithOneLineThatSaysWhatItWants) {
    struct Case {
        std::vector<std::string> args;
        // Any part of the message will do. One case per rule usually spells out the wording, and
        // its neighbours only check that the right option is blamed.
        std::string says;
    };
    // The cases go from values that do not parse, are not finite or are out of range, through
    // options that need another option, to times that fall after the end of the run. The last two
    // are an unknown option and an option without its value.
    const Case cases[] = {
        {{"--seconds", "abc"},
         "--seconds wants a number of seconds above 0 (leave it out to play until you quit), not \"abc\""},
        {{"--seconds", "nan"}, "--seconds wants"},
        {{"--seconds", "inf"}, "--seconds wants"},
        {{"--seconds", "1e999"}, "--seconds wants"},
        {{"--seconds", "-1"}, "--seconds wants"},
        {{"--seconds", "0"}, "--seconds wants"},
        {{"--seconds", "5s"}, "--seconds wants"},
        {{"--screenshot", "a.png", "--screenshot-at", "-0.5"},
         "--screenshot-at wants a game time in seconds ≥ 0, not \"-0.5\""},
        {{"--open-page", "2", "--open-page-at", "nan"}, "--open-page-at wants a game time in seconds ≥ 0"},
        {{"--seed", "-3"}, "--seed wants a whole number ≥ 0, not \"-3\""},
        {{"--seed", "1.5"}, "--seed wants a whole number"},
        {{"--width", "100"}, "--width wants a width in points from 160 to 16384, not \"100\""},
        {{"--height", "99999999999"}, "--height wants"},
        {{"--window", "10x10"}, "--window wants WIDTHxHEIGHT from 160x120 to 16384x16384, not \"10x10\""},
        {{"--window", "big"}, "--window wants"},
        {{"--window", "640x480x2"}, "--window wants"},
        {{"--open-page", "9999"}, "--open-page wants the id of a page: 1 UILoading, 2 UIMainMenu"},
        {{"--open-page", "2", "--open-page-param", "x"}, "--open-page-param wants a whole number, not \"x\""},
        {{"--patch-mode", "--patch-server", "ftp://host"},
         "--patch-server wants an http:// or https:// address"},
        {{"--screenshot-at", "3"}, "--screenshot-at needs --screenshot"},
        {{"--release-mode"}, "--release-mode needs --patch-mode"},
        {{"--open-page-at", "3"}, "--open-page-at needs --open-page"},
        {{"--open-page-param", "3"}, "--open-page-param needs --open-page"},
        {{"--screenshot", "a.png"}, "--screenshot needs --seconds or --screenshot-at to say which frame"},
        {{"--screenshot", "a.png", "--seconds", "2", "--headless"}, "--screenshot needs a window"},
        {{"--screenshot", "a.png", "--seconds", "2", "--screenshot-at", "3"}, "is after the end of the run"},
        {{"--open-page", "8", "--open-page-at", "30", "--seconds", "10"}, "is after the end of the run"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--seconds"}, "--seconds"},
    };
    for (const Case& c : cases) {
        // The arguments joined into one string, so that a failure shows which case it was.
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        const app::ParseOutcome out = Parse(c.args);
        EXPECT_FALSE(out.options) << joined;
        EXPECT_EQ(out.exitCode, app::kExitBadStart) << joined;
        EXPECT_NE(out.text.find(c.says), std::string::npos) << joined << "→ " << out.text;
        EXPECT_EQ(out.text.find('\n'), std::string::npos) << joined << "→ " << out.text;
        // rfind from position 0 can only match at the very start, which makes it a starts-with
        // test.
        EXPECT_EQ(out.text.rfind("idle-resort: ", 0), 0u) << out.text;
    }
}

// Gives many options at once and follows each value into its field, then checks what stays unset
// when nothing is given.
TEST(CommandLine, AcceptedValuesReachTheOptions) {
    const app::ParseOutcome out = Parse({"--headless",
                                         "--seconds",
                                         "0.25",
                                         "--seed",
                                         "18446744073709551615",
                                         "--window",
                                         "800x600",
                                         "--height",
                                         "500",
                                         "--open-page",
                                         "8",
                                         "--open-page-at",
                                         "0",
                                         "--open-page-param",
                                         "-4",
                                         "--patch-mode",
                                         "--release-mode",
                                         "--patch-server",
                                         "https://example.test/x",
                                         "--no-save"});
    // Everything below reads through the optional, so a refusal has to end the test here with its
    // message.
    ASSERT_TRUE(out.options) << out.text;
    // A reference into out, which therefore has to stay alive as long as o is used.
    const app::Options& o = *out.options;
    EXPECT_TRUE(o.headless);
    EXPECT_DOUBLE_EQ(*o.seconds, 0.25);
    // 2^64 - 1, the largest unsigned 64-bit value. A detour through a signed integer or a double
    // would not bring it back intact.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(*o.windowWidth, 800);
    EXPECT_EQ(*o.windowHeight, 500) << "--height wins over --window whatever the order";
    EXPECT_EQ(*o.openPage, 8);
    // A page parameter may be negative, unlike a seed, which is refused below 0.
    EXPECT_EQ(*o.openPageParam, -4);
    EXPECT_EQ(*o.patchServer, "https://example.test/x");
    EXPECT_TRUE(o.noSave && o.patchMode && o.releaseMode);

    // Nothing given: a game until quit, in a window of the default size.
    const app::ParseOutcome plain = Parse({});
    ASSERT_TRUE(plain.options);
    // An empty optional means the option was not given, which is different from any value the user
    // could type.
    EXPECT_FALSE(plain.options->seconds);
    EXPECT_FALSE(plain.options->windowWidth);
    EXPECT_EQ(plain.options->startScene, "GameStart");
    // A screenshot at a time is a run that ends there.
    EXPECT_TRUE(Parse({"--screenshot", "s.png", "--screenshot-at", "0"}).options);
}

TEST(CommandLine, HelpAndVersionPrintAndEndWell) {
    const app::ParseOutcome help = Parse({"--help"});
    // Help leaves the options empty just as a refusal does; only the exit code tells the two
    // apart.
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, app::kExitOk);
    EXPECT_NE(help.text.find("--seconds"), std::string::npos);
    EXPECT_NE(help.text.find("Exit codes: 0"), std::string::npos);
    // --version beside an otherwise valid option still prints only the version and starts no run.
    const app::ParseOutcome version = Parse({"--version", "--seconds", "3"});
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.exitCode, app::kExitOk);
    EXPECT_EQ(version.text, app::VersionText() + "\n");
    EXPECT_EQ(version.text.rfind("idle-resort ", 0), 0u);
}

TEST(CommandLine, OutputFilesAreCheckedAndLeftAsTheyWere) {
    testing_support::TempDir dir;
    app::Options o;
    o.reportFile = dir.path() + "/report.json";
    o.logFile = dir.path() + "/run.log";
    // The log already has content, so a check that opened it for writing from scratch would show
    // up below as lost text.
    testing_support::WriteFile(dir.path(), "run.log", "earlier run\n");
    EXPECT_EQ(app::CheckOutputFiles(o), "");
    EXPECT_FALSE(std::filesystem::exists(o.reportFile)) << "the check leaves no empty file behind";
    EXPECT_EQ(testing_support::Slurp(o.logFile), "earlier run\n");

    // The parent folder does not exist here, so the file cannot be created.
    o.reportFile = dir.path() + "/missing/report.json";
    // Only the start of the message is fixed; the reason after the colon is left open.
    EXPECT_EQ(app::CheckOutputFiles(o).rfind("--report cannot write " + o.reportFile + ": ", 0), 0u);
    // Cleared so that the screenshot path is the only one left that can fail; the log file passed
    // above.
    o.reportFile.clear();
    o.screenshot = dir.path();
    EXPECT_EQ(app::CheckOutputFiles(o), "--screenshot cannot write " + dir.path() + ": it is a folder");
}

// DataFolderProblem returns an empty string for a usable folder and the reason otherwise. It also
// creates the folder when it is missing.
TEST(CommandLine, DataFolderMustTakeNewFiles) {
    testing_support::TempDir dir;
    // Neither a nor b exists yet, so both levels have to be made.
    EXPECT_EQ(app::DataFolderProblem(dir.path() + "/a/b"), "");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a/b"));
    // A default-made directory_iterator is the end iterator, so equality means the folder is
    // empty.
    EXPECT_EQ(std::filesystem::directory_iterator(dir.path() + "/a/b"), std::filesystem::directory_iterator())
        << "the probe is removed";
    testing_support::WriteFile(dir.path(), "file", "x");
    EXPECT_EQ(app::DataFolderProblem(dir.path() + "/file"), "it is not a folder");
    // /proc belongs to the kernel and takes no new folders, not even from root, so this case holds
    // for every user.
    EXPECT_NE(app::DataFolderProblem("/proc/x"), "");
    // Mode 0500 lets the owner list and enter the folder but not write, so the folder that passed
    // above must now be refused. Mode 0700 afterwards gives back the right to change it.
    if (geteuid() != 0) {  // root writes anywhere
        ::chmod((dir.path() + "/a/b").c_str(), 0500);
        EXPECT_NE(app::DataFolderProblem(dir.path() + "/a/b").find("cannot write in it"), std::string::npos);
        ::chmod((dir.path() + "/a/b").c_str(), 0700);
    }
}

// The binary: refusals come at once, as one line, with exit code 2; a throwaway run needs no folder.
TEST(GameCommandLine, TheBinaryRefusesAtOnceAndThrowawayRunsNeedNoDataFolder) {
    testing_support::TempDir dir;
    // One clock covers all four refusals, and a steady one is not moved by changes to the system
    // time.
    const auto start = std::chrono::steady_clock::now();
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--seconds", "nan"},
                                               {"--data-dir", "/proc/x", "--seconds", "1"},
                                               {"--open-page", "9999"},
                                               {"--headless", "--seconds", "1", "--data-dir", dir.path(),
                                                "--report", dir.path() + "/no/r.json"}}) {
        // The program's path has to come first, followed by the arguments of the case.
        std::vector<std::string> cmd{IR_GAME_BINARY};
        cmd.insert(cmd.end(), args.begin(), args.end());
        const testing_support::GameRun run = testing_support::RunGameCapturing(cmd, 30s);
        EXPECT_EQ(run.code, app::kExitBadStart) << args[0] << " " << args[1] << ":\n" << run.output;
        // The first line break has to be the last character, so a second line fails the test.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line:\n" << run.output;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "refused before anything started";

    const testing_support::GameRun version =
        testing_support::RunGameCapturing({IR_GAME_BINARY, "--version"}, 30s);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, app::VersionText() + "\n");

    // The same folder was refused above. With --no-save the run has to work without it.
    const testing_support::GameRun throwaway = testing_support::RunGameCapturing(
        {IR_GAME_BINARY, "--headless", "--seconds", "1", "--no-save", "--data-dir", "/proc/x"}, 120s);
    EXPECT_EQ(throwaway.code, 0) << throwaway.output;
    EXPECT_NE(throwaway.output.find("Throwaway run: nothing is kept"), std::string::npos) << throwaway.output;
    // This folder could be created, so the missing preferences file below is due to --no-save and
    // not to an unusable path.
    const std::string kept = dir.path() + "/kept";
    const testing_support::GameRun copy = testing_support::RunGameCapturing(
        {IR_GAME_BINARY, "--headless", "--seconds", "1", "--no-save", "--data-dir", kept}, 120s);
    EXPECT_EQ(copy.code, 0) << copy.output;
    EXPECT_FALSE(std::filesystem::exists(kept + "/prefs.sqlite")) << "a throwaway run stores nothing";
}

}  // namespace
