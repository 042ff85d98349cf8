#pragma once
#include <string>

namespace game {

// A page's registration record.
struct UIData {
    int pageId = 0;
    std::string name;
};

}  // namespace game
