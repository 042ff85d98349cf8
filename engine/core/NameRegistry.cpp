#include "engine/core/NameRegistry.h"

namespace eng {

std::vector<std::string>& detail::RegistryClashes() {
    // Filled from static initialisers, so made on first use.
    static std::vector<std::string> clashes;
    return clashes;
}

bool NameRegistries::Check(std::string& error) {
    const auto& clashes = detail::RegistryClashes();
    error.clear();
    for (const auto& c : clashes) {
        if (!error.empty()) error += '\n';
        error += c;
    }
    return clashes.empty();
}

void NameRegistries::ClearClashes() {
    detail::RegistryClashes().clear();
}

}  // namespace eng
