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

extern char** environ;

namespace {

using namespace std::chrono_literals;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the game binary; -1 when it does not end within the limit (it is then killed).
int RunGame(const std::vector<std::string>& args, std::chrono::seconds limit) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -2;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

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

    const int rc = RunGame({IR_GAME_BINARY, "--headless", "--patch-mode", "--patch-server", server.Base(), "--seconds", "5",
                        "--data-dir", data.path(), "--log", log},
                           60s);
    ASSERT_EQ(rc, 0);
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
