// The window's icon: SDL's own single picture for every window system, and on X11
// every size in the window's icon property, so that each place picks its own size.
#include "sdl_icon.h"

#include <SDL_syswm.h>

#include <vector>

#include "window_icon.h"

void sdl_set_window_icon(SDL_Window* window) {
    // The largest size up to 64 dots for SDL's one picture.
    const uint32_t* chosen = nullptr;
    for (uint32_t at = 0; at + 2 <= window_icon_words;
         at += 2 + window_icon[at] * window_icon[at + 1])
        if (window_icon[at] <= 64) chosen = &window_icon[at];
    if (chosen) {
        const int side = static_cast<int>(chosen[0]);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint32_t*>(chosen + 2), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888);
        if (s) {
            SDL_SetWindowIcon(window, s);
            SDL_FreeSurface(s);
        }
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The property's 32-bit values travel as longs on the client's side.
    std::vector<unsigned long> words(window_icon, window_icon + window_icon_words);
    Display* d = info.info.x11.display;
    XChangeProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(words.data()),
                    static_cast<int>(words.size()));
    XFlush(d);
#endif
}
