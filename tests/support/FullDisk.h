#pragma once
// A folder on a file system with no room left, for tests of what happens when writes fail.
#include <functional>
#include <string>

namespace testing_support {

// Runs `body` in a child process with `dir` on a small file system of its own (a tmpfs in a
// mount namespace of the child, where the system allows one), whose free space `fill` then uses
// up; or, where it does not, with `dir` as it is and writes that grow a file refused by a file
// size limit. `body` gets `fill` to take all room (true) or give it back (false), and returns ""
// when everything it checked held, else what failed. Answers what `body` answered, or why the
// child could not run it.
using FullDiskBody =
    std::function<std::string(const std::string& dir, const std::function<void(bool)>& fill)>;
std::string InFullDisk(const std::string& dir, const FullDiskBody& body);

}  // namespace testing_support
