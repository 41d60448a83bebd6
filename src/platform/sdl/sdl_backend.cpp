// SDL window backend: sharp pixels scaled in hardware to the window (4:3 by default),
// Alt+Enter fullscreen, F12 screenshots, physical keys mapped to the reference
// keyboard's scan codes, typed text for the characters, game controllers as the
// joystick. The picture is sent to the window only when it changed.
#include "sdl_backend.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/graphics_memory.h"
#include "platform/host_keys.h"
#include "platform/input_events.h"
#include "platform/screenshot.h"
#include "platform/sound_board.h"
#include "sdl_audio.h"

namespace {

// Runs the game's window through functions that share one state, win, and reach the host as the
// table sdl_backend fills in. open_window has to come first: it makes the window, renderer and
// texture, starts the clock and then the sound. After that poll_input turns SDL's events into
// InputEvents stamped with the frame, present scales the composed picture into the window, and
// sleep_until_ns holds its caller back to the real clock. Window events and the fullscreen toggle
// set picture_watch.dirty, which goes into present's check for a changed picture.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool square_pixels = false;
    bool fullscreen = false;
    uint64_t start_counter = 0;
    uint64_t counter_hz = 1;
    std::vector<uint32_t> picture;
    PictureWatch picture_watch;
    uint8_t lines = 0;
    std::vector<SDL_GameController*> controllers;
    bool audio = false;
};
Window win;

// A game that falls further behind the real clock than this (a busy host, a stalled
// window) is not raced to catch up: the real clock's start moves on instead, and the
// game goes on at its own pace from there, its run unchanged.
constexpr uint64_t max_lag_ns = 20000000;
std::atomic<uint64_t> forgotten_lag_ns{0}; // read by the audio thread too

// Nanoseconds since open_window took start_counter, less the lag given up so far. The sound gets
// this same function, so both read one clock.
uint64_t real_now_ns() {
    uint64_t c = SDL_GetPerformanceCounter() - win.start_counter;
    // The product needs 128 bits: with a 1 GHz counter it would outgrow 64 bits after about 18
    // seconds.
    uint64_t ns =
        static_cast<uint64_t>(static_cast<unsigned __int128>(c) * 1000000000u / win.counter_hz);
    return ns - forgotten_lag_ns.load();
}

void sleep_until_ns(uint64_t t) {
    for (;;) {
        uint64_t now = real_now_ns();
        if (now >= t) {
            // Taking the lag out of the clock makes it read about t again. With t at 100 ms and
            // now at 150 ms, 50 ms are forgotten; at 115 ms nothing is, and the game makes up the
            // 15 ms itself.
            if (now - t > max_lag_ns) forgotten_lag_ns += now - t;
            return;
        }
        std::this_thread::sleep_for(std::chrono::nanoseconds(t - now));
    }
}

void toggle_fullscreen() {
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The output size changes here while the game's picture may not, so the picture has to be
    // marked for sending again.
    win.picture_watch.dirty = true;
}

// Joins all open controllers into one set of joystick lines, so any of them can hold a line. Stick
// axes run from -32768 to 32767 and count from just under halfway: ax at -20000 with A held gives
// joy_left and joy_trigger_1.
uint8_t controller_lines() {
    uint8_t l = 0;
    for (auto* c : win.controllers) {
        auto button = [&](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(c, b) != 0;
        };
        int ax = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
        int ay = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
        if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || ay < -16000) l |= joy_up;
        if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ay > 16000) l |= joy_down;
        if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || ax < -16000) l |= joy_left;
        if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || ax > 16000) l |= joy_right;
        if (button(SDL_CONTROLLER_BUTTON_A)) l |= joy_trigger_1;
        if (button(SDL_CONTROLLER_BUTTON_B)) l |= joy_trigger_2;
    }
    return l;
}

void poll_input(std::vector<InputEvent>& out, uint64_t frame) {
    SDL_Event ev;
    // A key press and the text it types come as two SDL events, the press first. The pairing lives
    // for one call, so a press and its text are matched within the same poll.
    TypedKeyPairing pairing;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: out.push_back({frame, InputKind::quit, 0, 0, 0}); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto& k = ev.key.keysym;
            bool down = ev.type == SDL_KEYDOWN;
            if (down && (k.mod & KMOD_ALT) &&
                (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)) {
                if (!ev.key.repeat) toggle_fullscreen();
                break;
            }
            // Press and release are both kept from the game; a held F12 takes one picture.
            if (k.scancode == SDL_SCANCODE_F12) {
                if (down && !ev.key.repeat) take_screenshot(win.square_pixels, frame);
                break;
            }
            if (ev.key.repeat) break; // the machine's keyboard repeats by itself
            const HostKey* key = host_key_by_sdl_scancode(k.scancode);
            if (key) pair_key(pairing, out, frame, key->scan, down, (k.mod & KMOD_SHIFT) != 0);
            break;
        }
        case SDL_TEXTINPUT: {
            const auto* t = reinterpret_cast<const unsigned char*>(ev.text.text);
            // Text comes as UTF-8, so a first byte from 0x80 up begins a longer character: an e
            // with an acute accent is C3 A9 and is dropped here.
            if (t[0] == 0 || t[0] >= 0x80 || t[1] != 0) break; // one ASCII character only
            pair_text(pairing, out, frame, t[0]);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // In this event which is a device index, but in the removal event below it is an
            // instance id, hence the search there. SDL also sends this event for controllers
            // plugged in before the start, so the list is filled here alone.
            SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
            if (c) win.controllers.push_back(c);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            for (size_t i = 0; i < win.controllers.size(); i++) {
                SDL_Joystick* j = SDL_GameControllerGetJoystick(win.controllers[i]);
                if (SDL_JoystickInstanceID(j) == ev.cdevice.which) {
                    SDL_GameControllerClose(win.controllers[i]);
                    win.controllers.erase(win.controllers.begin() + static_cast<long>(i));
                    break;
                }
            }
            break;
        case SDL_WINDOWEVENT: win.picture_watch.dirty = true; break;
        default: break;
        }
    }
    // Read after the events are drained, so a controller just removed no longer holds its lines
    // and their release is reported. The event carries the whole new state, not the difference.
    uint8_t l = controller_lines();
    if (l != win.lines) {
        win.lines = l;
        out.push_back({frame, InputKind::joystick, 0, 0, l});
    }
}

void present() {
    if (!picture_changed(win.picture_watch)) return;
    host_compose_frame(win.picture.data());
    SDL_UpdateTexture(win.texture, nullptr, win.picture.data(), screen_width * 4);
    int w, h;
    // The size in pixels, which can be larger than the window's size on a high-density display.
    SDL_GetRendererOutputSize(win.renderer, &w, &h);
    double aspect = win.square_pixels ? 640.0 / 400.0 : 4.0 / 3.0;
    SDL_Rect dst;
    // The largest rectangle of the wanted shape, centred. At 4:3 a 1920x1080 output gives
    // 1440x1080 with 240 pixels free on each side; 1000x1000 gives 1000x750 with 125 above and
    // below. The clear below paints these bars black.
    if (w > h * aspect) {
        dst.h = h;
        dst.w = static_cast<int>(h * aspect + 0.5);
    } else {
        dst.w = w;
        dst.h = static_cast<int>(w / aspect + 0.5);
    }
    dst.x = (w - dst.w) / 2;
    dst.y = (h - dst.h) / 2;
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderCopy(win.renderer, win.texture, nullptr, &dst);
    SDL_RenderPresent(win.renderer);
}

// Asks SDL rather than win.controllers, so a controller whose event has not been polled yet counts
// too.
bool controller_connected() {
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_IsGameController(i)) return true;
    return false;
}

void shutdown() {
    // The sound goes first because it works with real_now_ns, and the texture goes before the
    // renderer that owns it. The null checks let this run after an open_window that stopped
    // partway.
    if (win.audio) sdl_audio_close();
    for (auto* c : win.controllers) SDL_GameControllerClose(c);
    win.controllers.clear();
    if (win.texture) SDL_DestroyTexture(win.texture);
    if (win.renderer) SDL_DestroyRenderer(win.renderer);
    if (win.window) SDL_DestroyWindow(win.window);
    win.texture = nullptr;
    win.renderer = nullptr;
    win.window = nullptr;
    SDL_Quit();
}

bool open_window(const HostOptions& o, std::string& error) {
    // Nearest-pixel scaling keeps the dots sharp. A texture takes this hint when it is created, so
    // it must be set before then.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("no window can be opened: ") + SDL_GetError() +
                " (use --headless to run without one)";
        return false;
    }
    // Without a display SDL falls back to a window nobody can see, which would wait
    // for a key nobody can press. Only a driver the player chose by name is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool invisible =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !(chosen && *chosen)) {
        SDL_Quit();
        const char* display = std::getenv("DISPLAY");
        error = std::string("no window can be opened: ") +
                (display && *display ? std::string("the display ") + display + " does not answer"
                                     : std::string("DISPLAY is not set")) +
                " (use --headless to run without one)";
        return false;
    }
    win.square_pixels = o.square_pixels;
    int height = o.square_pixels ? 400 : 480;
    int scale = o.window_scale;
    if (scale == 0) {
        SDL_DisplayMode mode;
        scale = 1;
        // Takes the largest whole scale that fits in nine tenths of the desktop. At 1920x1080 the
        // limits are 1728 and 972: scale 2 needs 1280x960 and fits, scale 3 needs 1920 and does
        // not. If the desktop's size is unknown the scale stays 1.
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
            while ((scale + 1) * 640 <= mode.w * 9 / 10 && (scale + 1) * height <= mode.h * 9 / 10)
                scale++;
    }
    win.window =
        SDL_CreateWindow("ZELBORAT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                         height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) {
        // The message is copied before SDL_Quit, which may clear it.
        error = std::string("no window can be opened: ") + SDL_GetError() +
                " (use --headless to run without one)";
        SDL_Quit();
        return false;
    }
    win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
    if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!win.renderer) {
        error = std::string("no renderer: ") + SDL_GetError();
        return false;
    }
    // The monitor at power-on is black: shown at once, before the controllers and the
    // sound are set up, so the window has its first picture as early as it can.
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderPresent(win.renderer);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "zelb: no game controllers: %s\n", SDL_GetError());
    // Four bytes a pixel, as 0xRRGGBB in a uint32_t, matching win.picture and the row length
    // present passes.
    win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
    win.picture.assign(screen_width * screen_height, 0);
    if (o.fullscreen) toggle_fullscreen();
    SDL_StartTextInput();
    // Start, lag and frequency are all set before the sound opens, because the audio thread may
    // then call real_now_ns. Starting this late also keeps the set-up time out of the game's
    // clock.
    win.start_counter = SDL_GetPerformanceCounter();
    forgotten_lag_ns = 0;
    win.counter_hz = SDL_GetPerformanceFrequency();
    win.audio = sdl_audio_open(real_now_ns);
    // A game without sound is still playable, so this is told and opening succeeds.
    if (!win.audio) std::fprintf(stderr, "zelb: no sound: %s\n", SDL_GetError());
    return true;
}

} // namespace

HostBackend sdl_backend() {
    // Members not set below keep their default values.
    HostBackend b{};
    b.name = "sdl";
    b.poll_input = poll_input;
    b.present = present;
    b.open = open_window;
    b.real_time_paced = true;
    b.sleep_until_ns = sleep_until_ns;
    b.shutdown = shutdown;
    b.controller_connected = controller_connected;
    return b;
}
