/*
 * Opens an SDL window with an OpenGL 3.3 context and joins it to the engine. Open builds the
 * window, context and GL renderer; Attach then hands the engine a small forwarding renderer,
 * PumpEvents turns SDL's queue into input, resize, pause and quit calls, and Present swaps the
 * buffers. The engine holds the forwarder while the window owns the real renderer, and the two
 * meet in a shared link, so either can be destroyed first. Events and size updates go to the
 * current engine and are dropped when none exists.
 */
#include "engine/platform/GameWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/gl/GlCommon.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {

// Letters, digits and function keys are mapped by offset, which relies on both enums running
// without gaps: SDLK_c is two past SDLK_a and becomes KeyCode::A + 2. SDL keycodes follow the
// keyboard layout, not the physical key position. Unlisted keys give None, which HandleEvent
// drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return KeyCode::Minus;
        case SDLK_EQUALS:
        // Plus sits on the equals key of a US keyboard, and the keypad's plus reports that same
        // code.
        case SDLK_KP_PLUS:
            return KeyCode::Equals;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button 2 and the right one 3, while the engine gets right as 1 and middle
// as 2, so subtracting one would swap them. Side buttons give -1 and are ignored by the caller.
int MapButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Looks for the names of known CPU rasterisers in the driver's renderer string. It needs a current
// context; a missing string counts as hardware.
bool IsSoftwareGl() {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!r) return false;
    const std::string name(r);
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SWR") != std::string::npos;
}

// Links the renderer the engine holds to the window's GL renderer; either side may go first.
struct RendererLink {
    // Not owned. Open sets it once the renderer exists, and Impl's destructor clears it before the
    // renderer is freed.
    GlRenderer* target = nullptr;
    // The forwarder built last on this link, or null once that one is destroyed.
    Renderer* proxy = nullptr;
};

// The engine's end of the link. Once the window is gone the target is null, and a forwarder still
// in use drops frames instead of calling a freed renderer.
class WindowRenderer final : public Renderer {
public:
    explicit WindowRenderer(std::shared_ptr<RendererLink> link) : link_(std::move(link)) {
        // Goes through the member because the parameter has just been moved from and is null.
        link_->proxy = this;
    }
    ~WindowRenderer() override {
        // A second Attach builds its forwarder before handing it to SetBackend, so when the older
        // one dies the link may already name its successor. Clearing it unconditionally would lose
        // that one.
        if (link_->proxy == this) link_->proxy = nullptr;
    }
    std::string_view name() const override { return "gl"; }
    bool WantsFrames() const override { return link_->target != nullptr; }
    void Render(const RenderFrame& frame) override {
        if (link_->target) link_->target->Render(frame);
    }
    UiPainter* uiPainter() override { return link_->target ? link_->target->uiPainter() : nullptr; }
    std::shared_ptr<Texture> CaptureFrame(std::string& error) override {
        if (link_->target) return link_->target->CaptureFrame(error);
        error = "the window is closed";
        return nullptr;
    }

private:
    std::shared_ptr<RendererLink> link_;
};

}  // namespace

// Owns the SDL objects. Open fills it step by step, so the destructor has to cope with any
// half-built state, and each early return there gives back just what was acquired.
struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    std::shared_ptr<RendererLink> link = std::make_shared<RendererLink>();
    // Set while a pause is outstanding, which keeps pause and resume notices paired.
    bool minimised = false;
    // True only after SDL_InitSubSystem succeeded; SDL counts these calls, so a quit without its
    // init would upset other users of the video subsystem.
    bool videoInit = false;

    ~Impl() {
        // The engine may be gone already or may have been given another backend since. Comparing
        // addresses makes sure that only this window's own forwarder is replaced.
        if (link->proxy && Engine::Exists())
            if (RenderSystem* rs = Engine::Get().FindSystem<RenderSystem>();
                rs && &rs->backend() == link->proxy)
                rs->SetBackend(std::make_unique<NullRenderer>());
        // From here the order matters: cut the link, free the renderer while its context still
        // exists, then delete the context, the window and the video subsystem.
        link->target = nullptr;
        renderer.reset();
        SetGlContextAlive(false);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because the header only declares Impl, and unique_ptr needs the complete type to
// delete it.
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& o, std::string& reason) {
    // Tested before SDL is touched, since the dummy driver starts up without complaint but offers
    // no OpenGL.
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && std::strcmp(driver, "dummy") == 0) {
        reason = "SDL_VIDEODRIVER is dummy";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The engine simulates the mouse from touches itself; SDL doing it too would double clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction: mouse clicks must not come back as invented fingers.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    impl->videoInit = true;
    // With no display SDL falls back to drawing off screen; that is for tests and screenshots
    // that ask for it, not for a player who would see nothing.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0 && !(asked && std::strcmp(asked, "offscreen") == 0)) {
        reason = "no display found";
        return nullptr;
    }

    // Each side falls back on its own, so 0 x 600 opens as 1280 x 600.
    const int w = o.width > 0 ? o.width : 1280, h = o.height > 0 ? o.height : 720;
    // High-DPI drawing makes the drawable larger than the window's size in points on scaled
    // displays, which is why sizes and event positions are converted further down.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    std::string lastError;
    // Two attempts at most: the requested samples, then none. A request of 4 that is refused is
    // retried with 0; a request of 0 that fails stops at once instead of repeating itself; a
    // negative one is skipped, leaving only the plain attempt.
    for (int samples : {o.msaaSamples, 0}) {
        if (samples < 0) continue;
        // GL attributes are global to SDL and are read when the window is created, so they are
        // reset and set again ahead of each attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        impl->window =
            SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        // Creating the context also makes it current, so the software check below can query it.
        if (impl->window) impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context && samples > 0 && !o.msaaInSoftware && IsSoftwareGl()) {
            // A software rasteriser pays for every sample on the CPU: keep the frame rate instead.
            SDL_GL_DeleteContext(impl->context);
            impl->context = nullptr;
            SDL_DestroyWindow(impl->window);
            impl->window = nullptr;
            continue;
        }
        if (impl->context) break;
        // Read before the window is destroyed, as later SDL calls may replace the error text.
        lastError = SDL_GetError();
        if (impl->window) SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
        if (samples == 0) break;
    }
    if (!impl->context) {
        reason = "cannot open an OpenGL 3.3 window: " + lastError;
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    SDL_GL_SetSwapInterval(0);  // the frame loop paces itself at the game's frame rate
    // Raised before the renderer is created; if that fails, Impl's destructor lowers it again
    // while releasing the context.
    SetGlContextAlive(true);
    std::string error;
    impl->renderer = GlRenderer::Create(error);
    if (!impl->renderer) {
        reason = "the GL renderer cannot start: " + error;
        return nullptr;
    }
    impl->link->target = impl->renderer.get();
    const char* glRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // epoxy packs the version as major times ten plus minor: 33 prints as 3.3.
    Log::Info(std::string("Window: video driver ") + SDL_GetCurrentVideoDriver() + ", GL " +
              std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10) +
              " on " + (glRenderer ? glRenderer : "an unknown device"));
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

// On a display scaled by two, a 1280 x 720 window has a drawable of 2560 x 1440, while windowSize
// still answers 1280 x 720.
glm::ivec2 GameWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

glm::ivec2 GameWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

GlRenderer* GameWindow::renderer() const {
    return impl_->renderer.get();
}

void GameWindow::UpdateScreenSize() {
    if (!Engine::Exists()) return;
    const glm::ivec2 d = drawableSize();
    // An empty drawable leaves the last usable resolution in place.
    if (d.x > 0 && d.y > 0) {
        Screen::SetResolution(d.x, d.y);
        // The canvases fill the drawable, so their scalers see the real pixels (high-DPI too).
        UISystem::Get().SetScreenSize(glm::vec2(d));
    }
    float ddpi = 0.f;
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    // When the display cannot tell its density, the engine keeps the dpi it had.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f) {
        // Drawable pixels per point times the display's own density.
        const glm::ivec2 wsize = windowSize();
        // With 2560 pixels over 1280 points the scale is 2, so a display density of 96 is passed
        // on as 192. Ratios below 1 count as 1.
        const float scale = wsize.x > 0 ? static_cast<float>(d.x) / static_cast<float>(wsize.x) : 1.f;
        Screen::SetDpi(ddpi * (scale > 1.f ? scale : 1.f));
    }
}

// The screen size is updated first, and on the current engine rather than the one passed in, so
// the two must be the same. The backend receives the link, not the renderer, which lets the engine
// outlive the window.
bool GameWindow::Attach(Engine& engine, std::string& error) {
    if (!impl_->renderer) {
        error = "the window has no renderer";
        return false;
    }
    UpdateScreenSize();
    engine.System<RenderSystem>().SetBackend(std::make_unique<WindowRenderer>(impl_->link));
    return true;
}

void GameWindow::PumpEvents() {
    // The game's screen sleep setting: never sleeping keeps the screen saver off.
    const bool awake = Time::sleepTimeout() == Time::kNeverSleep;
    // The right side is true while the screen saver is off, so SDL is called only when the setting
    // and the actual state differ.
    if (awake != (SDL_IsScreenSaverEnabled() == SDL_FALSE)) {
        if (awake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
}

// Takes an untyped pointer so that the header needs no SDL types. Sizes are read afresh for each
// event, so positions after a resize use the new scale.
void GameWindow::HandleEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    if (!Engine::Exists()) return;
    Engine& engine = Engine::Get();
    const glm::ivec2 d = drawableSize();
    const glm::ivec2 wsz = windowSize();
    // A side of zero points gives a scale of 1 instead of dividing by zero.
    const glm::vec2 scale(wsz.x > 0 ? static_cast<float>(d.x) / static_cast<float>(wsz.x) : 1.f,
                          wsz.y > 0 ? static_cast<float>(d.y) / static_cast<float>(wsz.y) : 1.f);
    // Window points from the top-left to drawable pixels from the bottom-left.
    auto toScreen = [&](int x, int y) {
        // Half a point is added to aim at the middle of the point. At scale 2 with a drawable 1440
        // high, (0, 0) becomes (1, 1439) and y = 719 becomes 1.
        return glm::vec2((static_cast<float>(x) + 0.5f) * scale.x,
                         static_cast<float>(d.y) - (static_cast<float>(y) + 0.5f) * scale.y);
    };
    switch (e.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            // SDL's queue serves the whole process, so window events meant for another window are
            // passed over.
            if (e.window.windowID != SDL_GetWindowID(impl_->window)) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    engine.RequestQuit();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    UpdateScreenSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A key or button let go while another window has the focus may not be
                    // reported here and would otherwise stay held.
                    InputInjector::ReleaseAll();
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    InputInjector::MouseLeave();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!impl_->minimised) {
                        impl_->minimised = true;
                        InputInjector::ReleaseAll();
                        engine.NotifyPause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Several of these events can announce one return, and SHOWN also arrives for
                    // a window that was never minimised. The flag lets just the first one after a
                    // minimise resume the game.
                    if (impl_->minimised) {
                        impl_->minimised = false;
                        engine.NotifyPause(false);
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would report a held key as pressed again and again.
            if (e.key.repeat) break;
            const KeyCode k = MapKey(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            if (e.type == SDL_KEYDOWN)
                InputInjector::KeyDown(k);
            else
                InputInjector::KeyUp(k);
            break;
        }
        case SDL_MOUSEMOTION:
            // Mouse events that SDL derives from touches are dropped here and below, because the
            // finger cases already deliver them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            InputInjector::MouseMove(toScreen(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int b = MapButton(e.button.button);
            if (b < 0) break;
            // The position goes in before the button, so the click lands where it happened even
            // when no motion event came first.
            InputInjector::MouseMove(toScreen(e.button.x, e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                InputInjector::MouseButtonDown(b);
            else
                InputInjector::MouseButtonUp(b);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            glm::vec2 n(e.wheel.preciseX, e.wheel.preciseY);
            // With flipped scrolling SDL reports both axes with the opposite sign; negating
            // restores the usual one.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) n = -n;
            if (n != glm::vec2(0.f)) InputInjector::Wheel(n);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window from its top-left, so they scale by the
            // drawable directly: (0.5, 0.25) on 2560 x 1440 becomes (1280, 1080).
            const glm::vec2 p(e.tfinger.x * static_cast<float>(d.x),
                              (1.f - e.tfinger.y) * static_cast<float>(d.y));
            const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN)
                InputInjector::TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                InputInjector::TouchMove(id, p);
            else
                InputInjector::TouchUp(id);
            break;
        }
        default:
            break;
    }
}

void GameWindow::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

// Must run before the swap, after which the back buffer's content is undefined. The width and
// height are filled in even when the result is false.
bool GameWindow::ReadPixels(std::vector<std::uint8_t>& out, int& width, int& height) const {
    const glm::ivec2 d = drawableSize();
    width = d.x;
    height = d.y;
    return impl_->renderer && impl_->renderer->ReadPixels(d.x, d.y, out);
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) const {
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    if (!ReadPixels(pixels, w, h)) {
        error = "cannot read the frame back from GL";
        return false;
    }
    return WritePng(path, w, h, pixels, error);
}

// Goes through SDL's queue, so it takes effect at a later PumpEvents by the same path as a real
// click on the close button.
void GameWindow::RequestClose() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // Without this window's id HandleEvent would take the event for another window's and ignore
    // it.
    e.window.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&e);
}

}  // namespace eng
