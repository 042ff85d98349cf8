/*
 * Starts a program and waits for it under a wall-clock limit. RunGame lets it share the test's
 * environment and streams, while RunGameCapturing merges in extra variables and sends both streams
 * to a temporary file, read once the child has ended. Unlike a pipe, the file needs no reader
 * while the child runs.
 */
#include "tests/support/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {

// `args` must not be empty, and args[0] must be a path, because posix_spawn does not search PATH.
int Spawn(const std::vector<std::string>& args, std::chrono::seconds limit,
          const posix_spawn_file_actions_t* io, char* const* envp) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], io, nullptr, argv.data(), envp) != 0) return -2;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            // Reaps the killed child, which would otherwise stay a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

}  // namespace

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int RunGame(const std::vector<std::string>& args, std::chrono::seconds limit) {
    return Spawn(args, limit, nullptr, environ);
}

GameRun RunGameCapturing(const std::vector<std::string>& args, std::chrono::seconds limit,
                         const std::vector<std::string>& env) {
    std::vector<std::string> vars = env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // The length includes the '=', so a whole name must match: for "HOME=/root" it is 5, and
        // "HOME=/x" replaces it while "HOMEDIR=/x" does not.
        const std::size_t nameLen = eq ? static_cast<std::size_t>(eq - *e) + 1 : std::strlen(*e);
        bool replaced = false;
        for (const auto& v : env) replaced = replaced || v.compare(0, nameLen, *e, nameLen) == 0;
        if (!replaced) vars.emplace_back(*e);
    }
    std::vector<char*> envp;
    // Pointers are taken only once `vars` has stopped growing, as a reallocation could move the
    // strings.
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);

    char path[] = "/tmp/idle-resort-child-XXXXXX";
    const int fd = mkstemp(path);
    GameRun run;
    if (fd < 0) return run;
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    // Both streams share one open file and so one offset, which keeps their writes in order
    // without overwriting each other.
    posix_spawn_file_actions_adddup2(&io, fd, 1);
    posix_spawn_file_actions_adddup2(&io, fd, 2);
    run.code = Spawn(args, limit, &io, envp.data());
    posix_spawn_file_actions_destroy(&io);
    close(fd);
    run.output = Slurp(path);
    unlink(path);
    return run;
}

}  // namespace testing_support
