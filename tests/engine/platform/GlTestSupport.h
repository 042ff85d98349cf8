#pragma once
// Keeps SDL's GL library loaded for the rest of the test process. Mesa leaks a little when its
// driver is loaded and unloaded, and once unloaded its frames cannot be named in a leak report;
// loaded for good, they can, and the sanitizer's suppressions file (tests/lsan.supp) names them.
#include <SDL.h>

namespace testing_support {

inline void KeepGlDriverLoaded() {
    static const bool loaded = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        return SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)loaded;
}

}  // namespace testing_support
