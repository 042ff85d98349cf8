/*
 * Stores the view's size and dpi in a system fetched from the current engine. Getters fall back to
 * the defaults when there is no engine. Setters check their values first, then store them if an
 * engine exists and otherwise drop them.
 */
#include "engine/core/Screen.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

class ScreenState : public EngineSystem {
public:
    explicit ScreenState(Engine&) {}
    // The values change through the setters alone, so the constructor registers for no phase and
    // there is no frame work.
    void Tick(FramePhase) override {}
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
};

ScreenState* State() {
    return Engine::Exists() ? &Engine::Get().System<ScreenState>() : nullptr;
}

}  // namespace

int Screen::width() {
    ScreenState* s = State();
    return s ? s->width : kDefaultWidth;
}

int Screen::height() {
    ScreenState* s = State();
    return s ? s->height : kDefaultHeight;
}

float Screen::dpi() {
    ScreenState* s = State();
    return s ? s->dpi : kDefaultDpi;
}

void Screen::SetResolution(int width, int height) {
    // Both sides are checked before either is stored, so 800x0 leaves the old width in place too.
    if (width < 1 || height < 1) {
        Log::Warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " refused; keeping the current size");
        return;
    }
    if (ScreenState* s = State()) {
        s->width = width;
        s->height = height;
    }
}

void Screen::SetDpi(float dpi) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(dpi > 0.f)) {
        Log::Warning("Screen dpi " + std::to_string(dpi) + " refused; keeping the current value");
        return;
    }
    if (ScreenState* s = State()) s->dpi = dpi;
}

}  // namespace eng
