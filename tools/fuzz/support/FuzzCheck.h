#pragma once
// Shared by the fuzz targets: a check that stops the run where it fails (libFuzzer and the
// corpus replay both report it with the input), and the log switched to errors only, kept off
// the terminal.
#include "engine/core/Log.h"

#define FUZZ_CHECK(cond)               \
    do {                               \
        if (!(cond)) __builtin_trap(); \
    } while (0)

namespace fuzz_support {

inline void QuietLog() {
    static const bool done = [] {
        eng::Log::ToStderr(false);
        eng::Log::SetMinimumLevel(eng::LogLevel::Error);
        return true;
    }();
    (void)done;
}

}  // namespace fuzz_support
