/*
 * Gives static access to the running engine's configuration and its quit and pause state;
 * DefaultDataPath reads just the environment and needs no engine.
 */
#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/Engine.h"

namespace eng {

const std::string& Application::persistentDataPath() {
    return Engine::Get().config().dataPath;
}
const std::string& Application::assetsPath() {
    return Engine::Get().config().assetsPath;
}
bool Application::isHeadless() {
    return Engine::Get().config().headless;
}
void Application::Quit() {
    Engine::Get().RequestQuit();
}
bool Application::quitRequested() {
    return Engine::Get().quitRequested();
}
bool Application::isPaused() {
    return Engine::Get().paused();
}

std::string Application::DefaultDataPath() {
    // A variable set to an empty string counts as unset, which avoids a path at the file system
    // root.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/idle-resort";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/idle-resort";
    return "./idle-resort-data";
}

}  // namespace eng
