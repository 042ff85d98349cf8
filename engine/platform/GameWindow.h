#pragma once
// The game's window on SDL2 with an OpenGL 3.3 core context: it feeds device input into the
// engine, keeps the screen size up to date, installs the GL renderer and presents frames.
// Screen positions go to the engine in drawable pixels from the bottom-left corner, so on a
// high-DPI display input and drawing agree.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {

class Engine;
class GlRenderer;

struct WindowOptions {
    std::string title = "Idle Resort";
    int width = 1280;  // in screen points
    int height = 720;
    bool visible = true;
    bool resizable = true;
    int msaaSamples = 4;          // 0 for none; none when the display refuses, or GL runs in software
    bool msaaInSoftware = false;  // keep the samples on a software rasteriser (stills, not play)
};

class GameWindow {
public:
    // Null, with the reason, when there is no display to open a GL 3.3 window on (no video
    // device, SDL_VIDEODRIVER=dummy, no suitable GL).
    static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& reason);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Installs the GL renderer into the engine's render module and sets the screen size and dpi.
    bool Attach(Engine& engine, std::string& error);
    // Handles what the system sent: input goes to the engine's input, a resize to the screen
    // size, minimising pauses the game, and closing the window asks the engine to quit.
    void PumpEvents();
    void Present();

    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    GlRenderer* renderer() const;

    // The last drawn frame (call after the engine's tick, before Present).
    bool ReadPixels(std::vector<std::uint8_t>& rgbaTopFirst, int& width, int& height) const;
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    // Queues a close request as the window manager sends it (tests, scripted runs).
    void RequestClose();

private:
    struct Impl;
    explicit GameWindow(std::unique_ptr<Impl> impl);
    void HandleEvent(const void* sdlEvent);
    void UpdateScreenSize();
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
