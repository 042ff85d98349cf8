#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Md5.h"
#include "tests/game/patch/PatchTestServer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/GameProcess.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

using testing_support::RunGameCapturing;
using testing_support::Slurp;

TEST(PatchApp, AHeadlessRunDownloadsThePatchAndGoesOn) {
    patch_test::PatchTestServer server;
    const std::string manifest = "files\nFileName,MD5,Length\nstring,string,long\n"
                                 "a.txt," + eng::Md5::Hex("alpha") + ",5\n"
                                 "sub/b.txt," + eng::Md5::Hex("beta") + ",4\n";
    server.SetFile("mainfest.csv", manifest);
    server.SetFile("a.txt", "alpha");
    server.SetFile("sub/b.txt", "beta");
    testing_support::TempDir data, logs;
    const std::string log = logs.path() + "/run.log";

    const auto run = RunGameCapturing({IR_GAME_BINARY, "--headless", "--patch-mode", "--patch-server", server.Base(),
                                       "--seconds", "5", "--data-dir", data.path(), "--log", log},
                                      60s);
    ASSERT_EQ(run.code, 0) << run.output;
    const std::string text = Slurp(log);
    std::size_t at = 0;
    for (const char* line : {"获得更新列表", "更新完成...", "End DownLoadPatchFiles Thread", "Patch over ok"}) {
        const std::size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        at = found;
    }
    EXPECT_EQ(Slurp(data.path() + "/AssetsAndroid/a.txt"), "alpha");
    EXPECT_EQ(Slurp(data.path() + "/AssetsAndroid/sub/b.txt"), "beta");
    EXPECT_EQ(Slurp(data.path() + "/AssetsAndroid/mainfest.csv"), manifest);
    EXPECT_EQ(server.Form().at("os_type"), "0");
}

}  // namespace
