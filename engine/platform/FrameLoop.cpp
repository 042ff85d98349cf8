/*
 * Runs the engine frame by frame until a stop flag, a quit request or a time limit ends it. Each
 * pass pumps window events, picks a time step, ticks, takes the screenshot if due, presents and,
 * when pacing is on, sleeps until the next frame is due.
 */
#include "engine/platform/FrameLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/GameWindow.h"

namespace eng {

FrameLoopResult RunFrameLoop(Engine& engine, GameWindow* window, const FrameLoopOptions& o) {
    using Clock = std::chrono::steady_clock;
    FrameLoopResult r;
    const bool wantShot = !o.screenshotPath.empty();
    bool shotTaken = false;
    double workSeconds = 0;
    auto takeShot = [&] {
        // Set even when the attempt fails, so there is one try and its error is not replaced after
        // the loop.
        shotTaken = true;
        if (!window) {
            r.screenshotError = "no window to take it from";
            return;
        }
        std::string error;
        if (window->SaveScreenshot(o.screenshotPath, error)) {
            r.screenshotWritten = true;
            Log::Info("Screenshot written to " + o.screenshotPath);
        } else {
            r.screenshotError = error;
        }
    };

    auto next = Clock::now();
    auto last = next;
    bool paced = o.realtime;
    while (!(o.stop && o.stop->load()) && !engine.quitRequested()) {
        // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 and
        // would otherwise cost an extra frame.
        if (o.seconds > 0 && engine.timeState().time >= o.seconds - 1e-9) break;
        const auto start = Clock::now();
        if (window) window->PumpEvents();
        if (engine.quitRequested()) break;
        const int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 30;
        double dt = o.frameDelta;
        if (o.realtime) {
            // Real time, but a stall (a breakpoint, a dragged window) does not become one huge step.
            dt = std::chrono::duration<double>(start - last).count();
            // The first frame has no predecessor to measure from, so it gets the nominal step.
            if (r.frames == 0 || dt <= 0) dt = 1.0 / fps;
            if (dt > 0.1) dt = 0.1;
        }
        last = start;
        engine.Tick(dt);
        ++r.frames;
        const bool lastFrame = o.seconds > 0 && engine.timeState().time >= o.seconds - 1e-9;
        // A negative `screenshotAt` means the last frame, which is known only when `seconds` sets
        // a limit.
        if (wantShot && !shotTaken &&
            ((o.screenshotAt >= 0 && engine.timeState().time >= o.screenshotAt - 1e-9) ||
             (o.screenshotAt < 0 && lastFrame)))
            takeShot();
        if (window) window->Present();
        // Measured before the sleep, so the mean shows work and not pacing.
        workSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        const bool pace = o.realtime || (o.paceWhile && o.paceWhile());
        // When pacing resumes, `next` is out of date and has to restart from now.
        if (pace && !paced) next = Clock::now();
        paced = pace;
        if (pace) {
            next += std::chrono::microseconds(1000000 / fps);
            const auto now = Clock::now();
            if (next < now - std::chrono::milliseconds(250))
                next = now;  // fell far behind: do not race to catch up
            std::this_thread::sleep_until(next);
        }
    }
    if (o.stop && o.stop->load()) Log::Info("Stopping on a signal");
    engine.NotifyQuit();
    if (wantShot && !shotTaken) r.screenshotError = "the run ended before the screenshot time";
    r.meanFrameMs = r.frames ? workSeconds * 1000.0 / static_cast<double>(r.frames) : 0.0;
    return r;
}

}  // namespace eng
