/*
 * Starts the game binary as a separate headless process in patch mode and judges it from outside,
 * by its exit code, log, JSON report and the files left in its data folder. A PatchTestServer in
 * the test process plays the patch server: a test fills it with a manifest and file bodies, or
 * with faults, before the game starts and asks for them. Each run gets a fresh temporary data
 * folder, so nothing downloaded by one run can satisfy the checks of another.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Md5.h"
#include "game/patch/PatchMgr.h"
#include "tests/game/patch/PatchTestServer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

using testing_support::RunGame;
using testing_support::RunGameCapturing;
using testing_support::Slurp;

TEST(PatchApp, AHeadlessRunDownloadsThePatchAndGoesOn) {
    patch_test::PatchTestServer server;
    // A row holds a file's name, the MD5 of its body and its byte count, so "alpha" is listed with
    // 5 and "beta" with 4. The second row sits in a subfolder, which the download has to create in
    // the empty data folder.
    const std::string manifest =
        "files\nFileName,MD5,Length\nstring,string,long\n"
        "a.txt," +
        eng::Md5::Hex("alpha") +
        ",5\n"
        "sub/b.txt," +
        eng::Md5::Hex("beta") + ",4\n";
    server.SetFile("mainfest.csv", manifest);
    server.SetFile("a.txt", "alpha");
    server.SetFile("sub/b.txt", "beta");
    testing_support::TempDir data, logs;
    const std::string log = logs.path() + "/run.log";

    const auto run =
        RunGameCapturing({IR_GAME_BINARY, "--headless", "--patch-mode", "--patch-server", server.Base(),
                          "--seconds", "5", "--data-dir", data.path(), "--log", log},
                         60s);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string text = Slurp(log);
    // Each search starts where the previous line was found, so the four lines must appear in this
    // order and not merely somewhere in the log.
    std::size_t at = 0;
    for (const char* line :
         {"获得更新列表", "更新完成...", "End DownLoadPatchFiles Thread", "Patch over ok"}) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    EXPECT_EQ(Slurp(data.path() + "/AssetsAndroid/a.txt"), "alpha");
    EXPECT_EQ(Slurp(data.path() + "/AssetsAndroid/sub/b.txt"), "beta");
    EXPECT_EQ(Slurp(data.path() + "/AssetsAndroid/mainfest.csv"), manifest);
    EXPECT_EQ(server.Form().at("os_type"), "0");
}

// The bar's name as the game's table gives it, and the patch that renames it (with a byte that
// is not UTF-8, as a damaged download might have).
std::string PatchedBuildingTable() {
    std::string table = Slurp(std::string(IR_SOURCE_ASSETS) + "/config/Building01.csv");
    const std::string name = "Beach Bar";
    // The search resumes at the replaced spot and still ends, because the new text does not
    // contain "Beach Bar". Each hit grows the table from 9 bytes to 13, which is why the manifest
    // must take its length and MD5 from the result.
    for (auto at = table.find(name); at != std::string::npos; at = table.find(name, at))
        table.replace(at, name.size(), "Patched Bar \xff");
    return table;
}

TEST(PatchApp, APatchedTableIsWhatTheGamePlaysWith) {
    const std::string table = PatchedBuildingTable();
    // If the source table could not be read or had no "Beach Bar", it would come back unpatched,
    // and the test would say nothing about patching.
    ASSERT_NE(table.find("Patched Bar"), std::string::npos);
    patch_test::PatchTestServer server;
    const std::string manifest = "files\nFileName,MD5,Length\nstring,string,long\nconfig/Building01.csv," +
                                 eng::Md5::Hex(table) + "," + std::to_string(table.size()) + "\n";
    server.SetFile("mainfest.csv", manifest);
    server.SetFile("config/Building01.csv", table);
    testing_support::TempDir data, out;
    const std::string report = out.path() + "/report.json";
    const auto run =
        RunGameCapturing({IR_GAME_BINARY, "--headless", "--patch-mode", "--patch-server", server.Base(),
                          "--autoplay", "--seconds", "150", "--data-dir", data.path(), "--report", report},
                         120s);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(eng::Md5::HexOfFile(data.path() + "/AssetsAndroid/config/Building01.csv"),
              eng::Md5::Hex(table));
    // The report stays valid JSON: the bad byte is replaced.
    const auto j = nlohmann::json::parse(Slurp(report));
    std::vector<std::string> names;
    for (const auto& place : j.at("places")) names.push_back(place.at("name").get<std::string>());
    // The bar's level by then depends on the prices; its name comes from the patched table.
    EXPECT_NE(std::find_if(names.begin(), names.end(),
                           [](const std::string& n) { return n.rfind("Patched Bar \xef\xbf\xbd", 0) == 0; }),
              names.end())
        << j.at("places").dump();
}

TEST(PatchApp, ADeadOrSlowServerStillLetsThePlayerReachTheMainMenu) {
    patch_test::PatchTestServer server;
    // At one byte per 100 ms this body would take about 10000 seconds, so the 2 second patch
    // deadline has to end the download.
    server.SetFile("mainfest.csv", std::string(100000, '#'));
    server.SetFault("mainfest.csv", patch_test::Fault{-1, -1, 100});
    struct Case {
        const char* what;
        std::string address;
        int versionStallMs;
    };
    const Case cases[] = {
        {"nothing listens", "http://127.0.0.1:1", 0},
        {"the version check never answers", server.Base(), 30000},
        {"the manifest trickles", server.Base(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in each round, so the 30000 ms stall of the second case does not carry over
        // into the manifest case.
        server.SetVersionStall(c.versionStallMs);
        testing_support::TempDir data, out;
        const std::string report = out.path() + "/report.json";
        const auto start = std::chrono::steady_clock::now();
        const auto run =
            RunGameCapturing({IR_GAME_BINARY, "--headless", "--patch-mode", "--patch-server", c.address,
                              "--patch-deadline", "2", "--seconds", "10", "--data-dir", data.path(),
                              "--report", report, "--log", out.path() + "/log"},
                             60s * testing_support::SanitizerSlowdown());
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 40s * testing_support::SanitizerSlowdown());
        const auto j = nlohmann::json::parse(Slurp(report));
        // A null or a text here would fail: the report must hold a measured time for the main
        // menu.
        ASSERT_TRUE(j.at("main_menu_wall_seconds").is_number()) << j.dump();
        const std::string log = Slurp(out.path() + "/log");
        // All three failures must look alike to the player: the offline notice, and not the
        // message that asks for a new package.
        EXPECT_NE(log.find(game::PatchMgr::kOfflineNotice), std::string::npos) << log;
        EXPECT_EQ(log.find("版本已更新"), std::string::npos);
    }
    server.SetVersionStall(0);
}

}  // namespace
