#pragma once
// Short messages for the player raised before there is a page to show them on (the patch step,
// the stored data at start); the main menu shows and takes them when it opens.
#include <string>
#include <vector>

namespace game {

class PlayerNotices {
public:
    // Main thread. The same text posted twice is shown once.
    static void Post(const std::string& text);
    static std::vector<std::string> TakeAll();
    static bool Pending();
    static void Clear();
};

}  // namespace game
