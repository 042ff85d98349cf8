#pragma once
#include <string_view>

#include "engine/core/Log.h"

namespace resort_test {

// A line at this level that contains `part`.
inline bool LogHas(const eng::LogCapture& log, eng::LogLevel level, std::string_view part) {
    for (const auto& e : log.Entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace resort_test
