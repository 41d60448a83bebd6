// zelbpic's window: the picture at the monitor's 4:3 shape until a key or a close.
// Built as the module zelbpic_window.so, which zelbpic loads only to show a window.
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backends/sdl/event_wait.h"
#include "backends/sdl/present_path.h"
#include "backends/sdl/window_size.h"
#include "packed_picture.h"
#include "viewer_window.h"

namespace {
// The picture scaled to the nearest pixel into the window surface at 4:3, black
// around it.
void draw_surface(SDL_Window* window, const std::vector<uint32_t>& rgb) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!surface_takes_rgb(s)) return;
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    SDL_Rect dst = picture_place(s->w, s->h, 4.0 / 3.0);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = 0; y < dst.h; y++) {
        const uint32_t* from = &rgb[(y * picture_height / dst.h) * picture_width];
        auto* to =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + (dst.y + y) * s->pitch) +
            dst.x;
        for (int x = 0; x < dst.w; x++) to[x] = from[x * picture_width / dst.w];
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window);
}

// A window of the monitor's 4:3 shape, at the game's own window size (as large as fits),
// until a key is pressed or the window is closed. As the game's window: GL where a
// GPU runs it, else the window's own surface (one window, mapped once).
int show_window(const uint32_t* picture) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "zelbpic: no window: %s\n", SDL_GetError());
        return 1;
    }
    // Without a display SDL falls back to a window nobody can see, which would wait
    // for a key nobody can press. Only a driver the person chose by name is taken.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
        !(chosen && *chosen)) {
        SDL_Quit();
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            std::fprintf(stderr, "zelbpic: no window: the display %s does not answer", display);
        else
            std::fputs("zelbpic: no window: DISPLAY is not set", stderr);
        std::fputs(" (zelbpic --png OUT.png writes the picture)\n", stderr);
        return 1;
    }
    // The size the game's window takes by default: the largest scale that fits.
    int scale = 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0)
        scale = fitting_window_scale(480, desktop.w, desktop.h);
    const int w = 640 * scale, h = 480 * scale;
    bool gpu = machine_has_gpu();
    SDL_Window* window =
        SDL_CreateWindow("ZELBORAT title picture", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         w, h, SDL_WINDOW_RESIZABLE | (gpu ? SDL_WINDOW_OPENGL : 0));
    SDL_Renderer* renderer = nullptr;
    if (window && gpu) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer && renderer_is_software_gl(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    bool surface = false;
    if (window && !renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        surface = surface_takes_rgb(SDL_GetWindowSurface(window));
        if (!surface) renderer = SDL_CreateRenderer(window, -1, 0);
    }
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     picture_width, picture_height)
                 : nullptr;
    if (!texture && !surface) {
        std::fprintf(stderr, "zelbpic: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::vector<uint32_t> rgb(picture, picture + picture_width * picture_height);
    for (auto& p : rgb) p |= 0xFF000000u;
    if (texture) {
        SDL_UpdateTexture(texture, nullptr, rgb.data(), picture_width * 4);
        SDL_RenderSetLogicalSize(renderer, 640, 480);
    }
    bool done = false, draw = true;
    while (!done) {
        if (draw && texture) {
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
        } else if (draw) {
            draw_surface(window, rgb);
        }
        draw = false;
        SDL_Event e;
        if (!wait_event_polling(e, -1)) break;
        do {
            if (e.type == SDL_QUIT || e.type == SDL_KEYDOWN) done = true;
            if (e.type == SDL_WINDOWEVENT) draw = true; // shown, uncovered or resized
        } while (SDL_PollEvent(&e));
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int zelbpic_window_show(const uint32_t* rgb) {
    return show_window(rgb);
}
