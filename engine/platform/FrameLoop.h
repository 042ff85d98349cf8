#pragma once
// The game's main loop: events, one engine tick, present, and pacing at the game's frame rate.
// It ends on a quit request (the window closed, the game quit), a stop signal or the time limit,
// and then tells the game it is quitting, so that progress gets saved.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace eng {

class Engine;
class GameWindow;

struct FrameLoopOptions {
    double seconds = 0;              // stop after this much game time; 0 runs until quit
    bool realtime = true;            // sleep to keep the target frame rate (30 when the game sets none)
    double frameDelta = 1.0 / 30.0;  // game step per frame when not realtime
    std::string screenshotPath;      // written from the window, if any
    double screenshotAt = -1;        // game time of the screenshot; below 0: the last frame
    const std::atomic<bool>* stop = nullptr;
    // While this answers true, fixed steps are slept out in real time too (waits on the network).
    std::function<bool()> paceWhile;
};

struct FrameLoopResult {
    std::uint64_t frames = 0;
    double meanFrameMs = 0;  // work per frame: events, tick and present, without the pacing sleep
    bool screenshotWritten = false;
    std::string screenshotError;  // set when a screenshot was asked for and not written
};

FrameLoopResult RunFrameLoop(Engine& engine, GameWindow* window, const FrameLoopOptions& options);

}  // namespace eng
