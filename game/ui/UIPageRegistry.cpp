#include "game/ui/UIPageRegistry.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/ui/UIBase.h"

namespace game {

namespace {
// Filled from static initialisers of other files, so it is made on first use.
eng::NameRegistry<UIPageRegistry::Factory>& Table() {
    static eng::NameRegistry<UIPageRegistry::Factory> table("page");
    return table;
}
}  // namespace

bool UIPageRegistry::Register(std::string_view name, Factory make, std::string_view origin) {
    if (name.empty() || !make) return false;
    if (Table().Contains(name)) {
        Table().Add(std::string(name), make, origin);  // records the clash, keeps the first
        return false;
    }
    Table().Add(std::string(name), make, origin);
    return true;
}

UIBase* UIPageRegistry::Create(std::string_view name, eng::GameObject& host) {
    const Factory* make = Table().Find(name);
    return make ? (*make)(host) : nullptr;
}

bool UIPageRegistry::Contains(std::string_view name) {
    return Table().Contains(name);
}

std::vector<std::string> UIPageRegistry::Names() {
    std::vector<std::string> out = Table().Names();
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace game
