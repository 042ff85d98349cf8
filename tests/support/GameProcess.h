#pragma once
// Running the real game binary from a test, and reading what it wrote.
#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

// How many times slower a sanitizer build runs than the optimised one: wall-clock limits of tests
// that time the game are multiplied by it.
// The thread sanitizer slows the game far more than the address sanitizer (it reaches the main
// menu some fifty times later than the optimised build).
constexpr int SanitizerSlowdown() {
#if defined(__SANITIZE_THREAD__)
    return 25;
#elif defined(__SANITIZE_ADDRESS__)
    return 8;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return 25;
#elif __has_feature(address_sanitizer)
    return 8;
#else
    return 1;
#endif
#else
    return 1;
#endif
}

// The whole file, or "" when it cannot be read.
std::string Slurp(const std::string& path);
// Runs args[0] with the rest as its arguments; its exit code, -1 when it did not end within the
// limit (it is then killed), -2 when it could not start, -3 when it did not exit normally.
int RunGame(const std::vector<std::string>& args, std::chrono::seconds limit);

struct GameRun {
    int code = -2;       // as RunGame answers
    std::string output;  // what the child wrote to stdout and stderr, in order
};
// As RunGame, keeping the child's output so that a failing test can show it. `env` entries
// ("NAME=value") are added to the test's own environment, replacing a variable of the same name.
GameRun RunGameCapturing(const std::vector<std::string>& args, std::chrono::seconds limit,
                         const std::vector<std::string>& env = {});

}  // namespace testing_support
