// SDL window backend: sharp pixels scaled in hardware to the window (4:3 by default),
// Alt+Enter fullscreen, the keys by their physical place (SDL's scancodes) and the
// typed text, game controllers, sound. It hands its events up raw and draws the rows
// of the picture the host says changed; key mapping and the pause are the host's.
#include "sdl_backend.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "event_wait.h"
#include "host/window_module.h"
#include "present_path.h"
#include "sdl_audio.h"
#include "sdl_icon.h"
#include "window_size.h"

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool square_pixels = false;
    bool fullscreen = false;
    uint64_t start_counter = 0;
    uint64_t counter_hz = 1;
    const uint32_t* picture = nullptr; // the host's composed picture, at the last show
    bool held = false;                 // the machine is paused: its clock stands
    uint64_t held_since = 0;
    std::vector<SDL_Event> pending; // the event a wait found, not yet handed up
    // Where the only GL is a software rasteriser, the window's own surface with
    // updated rectangles costs a fraction of the GL renderer (no texture upload,
    // no rasteriser threads): the picture is scaled into it here.
    bool surface_path = false;
    SDL_Surface* surface = nullptr; // the surface drawn last; a new one is drawn whole
    std::vector<int> column_map;    // window column -> picture column, for its width
    int skipped_presents = 0;       // in a row, while behind the real clock
    uint64_t let_go_ns = 0;         // lags too long to catch up, let go (pauses not counted)
    uint64_t next_vsync_ns = 0;     // the machine time of the sync after the last shown
    bool redraw = false;            // the window needs its picture again (resized, fullscreen)
    std::vector<SDL_GameController*> controllers;
    bool audio = false;
};
Window win;

// A game behind the real clock (a slow present, a busy moment of the host) catches
// up: its next events come at once until it is on time again, so the 56.42 syncs a
// second keep their count. Only a game further behind than this (a stalled window,
// a suspended machine) is not raced: the real clock's start moves on instead, and
// the game goes on at its own pace from there, its run unchanged.
constexpr uint64_t max_lag_ns = 250000000;
std::atomic<uint64_t> forgotten_lag_ns{0}; // read by the audio thread too

uint64_t real_now_ns() {
    uint64_t c = SDL_GetPerformanceCounter() - win.start_counter;
    uint64_t ns =
        static_cast<uint64_t>(static_cast<unsigned __int128>(c) * 1000000000u / win.counter_hz);
    return ns - forgotten_lag_ns.load();
}

// Lateness is measured against the event's own time, never against the earlier
// moment it was allowed to come at. An event that may come early (a sound timer's
// tick) and still has to be waited for is waited for until the next vertical sync
// when that comes no later after its time than the tick may come before it, else
// until its own time: the ticks of a frame then come with one or two wake-ups, not
// one each. Its beeper changes keep their machine time, and the sound plays them
// more than the lead behind the real clock.
void sleep_until_ns(uint64_t earliest, uint64_t due) {
    uint64_t until = due;
    if (earliest < due && win.next_vsync_ns > due && win.next_vsync_ns - due <= due - earliest)
        until = win.next_vsync_ns;
    for (;;) {
        uint64_t now = real_now_ns();
        if (now >= earliest) {
            if (now > due && now - due > max_lag_ns) {
                forgotten_lag_ns += now - due;
                win.let_go_ns += now - due;
            }
            return;
        }
        std::this_thread::sleep_for(std::chrono::nanoseconds(until - now));
    }
}

// Behind the real clock by a frame or more, the picture waits for the frame that
// catches up (what changed meanwhile is kept and shown then); a game that never
// catches up is still shown every few frames.
constexpr int max_skipped_presents = 4;

bool skip_this_present(uint64_t next_vsync_ns) {
    if (win.held) return false; // machine time stands, the real clock runs on
    bool behind = real_now_ns() >= next_vsync_ns;
    if (!behind || win.skipped_presents >= max_skipped_presents) {
        win.skipped_presents = 0;
        return false;
    }
    win.skipped_presents++;
    return true;
}

void toggle_fullscreen() {
    win.fullscreen = !win.fullscreen;
    SDL_SetWindowFullscreen(win.window, win.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    win.redraw = true;
}

// One event of the window as the host hears it: the window's own Alt+Enter kept here,
// the keys by scancode (their repeats left out: the machine's keyboard repeats by
// itself), one ASCII character of typed text, controllers coming and going, the focus.
void take_event(const SDL_Event& ev, std::vector<DeviceEvent>& out) {
    switch (ev.type) {
    case SDL_QUIT: out.push_back({DeviceEventKind::close, 0, false, false, 0}); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto& k = ev.key.keysym;
        bool down = ev.type == SDL_KEYDOWN;
        if (down && (k.mod & KMOD_ALT) &&
            (k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER)) {
            if (!ev.key.repeat) {
                toggle_fullscreen();
                out.push_back({DeviceEventKind::redraw, 0, false, false, 0});
            }
            break;
        }
        if (ev.key.repeat || k.scancode < 0 || k.scancode > 0xFFFF) break;
        out.push_back({DeviceEventKind::key, static_cast<uint16_t>(k.scancode), down,
                       (k.mod & KMOD_SHIFT) != 0, 0});
        break;
    }
    case SDL_TEXTINPUT: {
        const auto* t = reinterpret_cast<const unsigned char*>(ev.text.text);
        if (t[0] == 0 || t[0] >= 0x80 || t[1] != 0) break; // one ASCII character only
        out.push_back({DeviceEventKind::text, 0, false, false, t[0]});
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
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
    case SDL_WINDOWEVENT:
        out.push_back({DeviceEventKind::redraw, 0, false, false, 0});
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.push_back({DeviceEventKind::focus_lost, 0, false, false, 0});
        break;
    default: break;
    }
}

void poll_events(std::vector<DeviceEvent>& out) {
    for (const SDL_Event& ev : win.pending) take_event(ev, out);
    win.pending.clear();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) take_event(ev, out);
}

bool wait_event(int timeout_ms) {
    if (!win.pending.empty()) return true;
    SDL_Event ev;
    if (!wait_event_polling(ev, timeout_ms)) return false;
    win.pending.push_back(ev);
    return true;
}

void read_controllers(std::vector<ControllerState>& out) {
    for (auto* c : win.controllers) {
        ControllerState s{};
        for (int n = 0; n < controller_button_count; n++)
            s.button[n] =
                SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(n)) != 0;
        for (int n = 0; n < controller_axis_count; n++)
            s.axis[n] = SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(n));
        out.push_back(s);
    }
}

// Held, the speaker is silent and the real time that goes by is forgotten.
void hold(bool held) {
    if (held == win.held) return;
    win.held = held;
    if (held) {
        win.held_since = real_now_ns();
        sdl_audio_pause(true);
    } else {
        forgotten_lag_ns += real_now_ns() - win.held_since;
        sdl_audio_pause(false);
    }
}

SDL_Rect window_place(int w, int h) {
    return picture_place(w, h, win.square_pixels ? 640.0 / 400.0 : 4.0 / 3.0);
}

void present_texture(const PictureChanges& changes) {
    int runs[max_row_runs][2];
    int n = changed_row_runs(changes, runs);
    for (int i = 0; i < n; i++) {
        SDL_Rect rows{0, runs[i][0], screen_width, runs[i][1] - runs[i][0]};
        SDL_UpdateTexture(win.texture, &rows, &win.picture[rows.y * screen_width],
                          screen_width * 4);
    }
    int w, h;
    SDL_GetRendererOutputSize(win.renderer, &w, &h);
    SDL_Rect dst = window_place(w, h);
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    SDL_RenderCopy(win.renderer, win.texture, nullptr, &dst);
    SDL_RenderPresent(win.renderer);
}

// Nearest-pixel scaling of the changed rows into the window surface; a new surface
// (the window was resized) is cleared and drawn whole.
void present_surface(PictureChanges changes) {
    SDL_Surface* s = SDL_GetWindowSurface(win.window);
    if (!surface_takes_rgb(s)) return;
    SDL_Rect dst = window_place(s->w, s->h);
    if (dst.w <= 0 || dst.h <= 0) return;
    bool whole = s != win.surface || static_cast<int>(win.column_map.size()) != dst.w;
    if (whole) {
        win.surface = s;
        win.column_map.resize(static_cast<size_t>(dst.w));
        for (int x = 0; x < dst.w; x++) win.column_map[x] = x * screen_width / dst.w;
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        picture_changes_all(changes);
    }
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    int runs[max_row_runs][2];
    int n = changed_row_runs(changes, runs);
    SDL_Rect rects[max_row_runs];
    int n_rects = 0;
    constexpr int rect_gap = 8;
    for (int i = 0; i < n; i++) {
        // Window rows whose picture row falls in the run.
        int top = (runs[i][0] * dst.h + screen_height - 1) / screen_height;
        int end = (runs[i][1] * dst.h + screen_height - 1) / screen_height;
        auto window_row = [&](int y) {
            return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                               (dst.y + y) * s->pitch) +
                   dst.x;
        };
        for (int y = top; y < end; y++) {
            const int source = y * screen_height / dst.h;
            uint32_t* to = window_row(y);
            if (y > top && (y - 1) * screen_height / dst.h == source) {
                std::memcpy(to, window_row(y - 1),
                            static_cast<size_t>(dst.w) * 4); // a row shown twice
                continue;
            }
            const uint32_t* from = &win.picture[source * screen_width];
            if (dst.w == screen_width)
                std::memcpy(to, from, screen_width * 4);
            else
                for (int x = 0; x < dst.w; x++) to[x] = from[win.column_map[x]];
        }
        if (end <= top) continue;
        // Runs a few rows apart go to the display as one rectangle (the rows between
        // are sent as they stand), so that the window system gets few requests.
        if (n_rects > 0 && rects[n_rects - 1].y + rects[n_rects - 1].h + rect_gap >= dst.y + top)
            rects[n_rects - 1].h = dst.y + end - rects[n_rects - 1].y;
        else
            rects[n_rects++] = SDL_Rect{dst.x, dst.y + top, dst.w, end - top};
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (whole)
        SDL_UpdateWindowSurface(win.window);
    else if (n_rects > 0)
        SDL_UpdateWindowSurfaceRects(win.window, rects, n_rects);
}

bool show(const ShownPicture& p) {
    win.next_vsync_ns = p.next_vsync_ns;
    if (skip_this_present(p.next_vsync_ns)) return false;
    win.picture = p.rgb;
    PictureChanges changes = p.changes;
    if (p.whole || win.redraw) {
        win.surface = nullptr; // redrawn whole, borders too
        win.redraw = false;
        picture_changes_all(changes);
    }
    if (changes.count == 0) return true;
    if (win.surface_path)
        present_surface(changes);
    else
        present_texture(changes);
    return true;
}

bool controller_connected() {
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_IsGameController(i)) return true;
    return false;
}

void shutdown() {
    if (uint64_t lost = win.let_go_ns)
        std::fprintf(stderr, "zelb: the game fell behind the real clock and let %llu ms go\n",
                     static_cast<unsigned long long>(lost / 1000000));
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
    // The window's class (X11) and app id (Wayland) name the desktop entry, so that
    // the desktop shows the window under the entry's name and icon.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", ZELB_APP_ID, 1);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", ZELB_APP_ID, 1);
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
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) area.w = area.h = 0;
    std::string told;
    const int scale =
        window_scale_to_open(o.window_scale, height, mode.w, mode.h, area.w, area.h, told);
    if (!told.empty()) std::fprintf(stderr, "zelb: %s\n", told.c_str());
    // With a GPU the window is made for GL at once, so that the GL renderer does not
    // make it again (a second window mapped); without one GL is never loaded.
    bool gpu = machine_has_gpu();
    win.window = SDL_CreateWindow(
        "ZELBORAT", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, height * scale,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gpu ? SDL_WINDOW_OPENGL : 0));
    if (!win.window) {
        error = std::string("no window can be opened: ") + SDL_GetError() +
                " (use --headless to run without one)";
        SDL_Quit();
        return false;
    }
    sdl_set_window_icon(win.window);
    if (gpu) {
        win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED);
        if (win.renderer && renderer_is_software_gl(win.renderer)) {
            SDL_DestroyRenderer(win.renderer);
            win.renderer = nullptr;
        }
    }
    if (!win.renderer) {
        // The window's own surface, drawn by us and sent to the display by the window
        // system itself (not through a texture of SDL's).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(win.window);
        win.surface_path = surface_takes_rgb(surface);
        if (win.surface_path) {
            // The monitor at power-on is black: shown at once, before the controllers
            // and the sound are set up, so the window has its first picture early.
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
            SDL_UpdateWindowSurface(win.window);
        } else {
            win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
            if (!win.renderer) {
                error = std::string("no renderer: ") + SDL_GetError();
                return false;
            }
        }
    }
    if (win.renderer) {
        SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
        SDL_RenderClear(win.renderer);
        SDL_RenderPresent(win.renderer);
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "zelb: no game controllers: %s\n", SDL_GetError());
    if (win.renderer)
        win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
    win.picture = nullptr;
    win.held = false;
    win.pending.clear();
    if (o.fullscreen) toggle_fullscreen();
    SDL_StartTextInput();
    win.start_counter = SDL_GetPerformanceCounter();
    forgotten_lag_ns = 0;
    win.let_go_ns = 0;
    win.next_vsync_ns = 0;
    win.counter_hz = SDL_GetPerformanceFrequency();
    win.audio = sdl_audio_open(real_now_ns);
    if (!win.audio) std::fprintf(stderr, "zelb: no sound: %s\n", SDL_GetError());
    return true;
}

} // namespace

HostBackend sdl_backend() {
    HostBackend b{};
    b.name = "sdl";
    b.poll_events = poll_events;
    b.read_controllers = read_controllers;
    b.wait_event = wait_event;
    b.show = show;
    b.hold = hold;
    b.open = open_window;
    b.real_time_paced = true;
    b.sleep_until_ns = sleep_until_ns;
    b.shutdown = shutdown;
    b.controller_connected = controller_connected;
    return b;
}

// The module's one export: zelb finds the window's table through it.
extern "C" __attribute__((visibility("default"))) void zelb_window_backend(HostBackend* out) {
    *out = sdl_backend();
}
static_assert(std::is_same_v<decltype(&zelb_window_backend), WindowModuleEntry>);
