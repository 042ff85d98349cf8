#include "game/ui/UIPageRegistry.h"

#include <functional>
#include <map>

#include "engine/core/GameObject.h"
#include "game/ui/UIBase.h"

namespace game {

namespace {
// Filled from static initialisers of other files, so it is made on first use.
std::map<std::string, UIPageRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, UIPageRegistry::Factory, std::less<>> table;
    return table;
}
}  // namespace

bool UIPageRegistry::Register(std::string_view name, Factory make) {
    if (name.empty() || !make) return false;
    return Table().emplace(std::string(name), make).second;
}

UIBase* UIPageRegistry::Create(std::string_view name, eng::GameObject& host) {
    const auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second(host);
}

bool UIPageRegistry::Contains(std::string_view name) { return Table().find(name) != Table().end(); }

std::vector<std::string> UIPageRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, make] : Table()) out.push_back(name);
    return out;
}

}  // namespace game
