#pragma once
// Running the real game binary from a test, and reading what it wrote.
#include <chrono>
#include <string>
#include <vector>

namespace testing_support {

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
