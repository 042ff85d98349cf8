#pragma once
#include <string>

namespace eng {

class Application {
public:
    // Folder where stored preferences and the game's files live.
    static const std::string& persistentDataPath();
    // Folder the asset loader serves from.
    static const std::string& assetsPath();
    static bool isHeadless();
    // Asks the frame loop to stop; components see OnApplicationQuit before the engine goes down.
    static void Quit();
    static bool quitRequested();
    static bool isPaused();
    // The default data folder: $XDG_DATA_HOME/idle-resort, else ~/.local/share/idle-resort.
    static std::string DefaultDataPath();
};

}  // namespace eng
