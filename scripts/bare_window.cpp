// The yardstick for scripts/measure_window.sh: the least a window of the game's kind
// can cost. A 640x400 picture of our own, one 16-row band of it changed and scaled into
// the window's surface (nearest pixel, the 4:3 shape the game keeps) each 1/56.42 s,
// the rest of the time asleep, until --max-frames=N frames have gone by.
//   c++ -O2 scripts/bare_window.cpp $(pkg-config --cflags --libs sdl2) -o bare_window
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
uint64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec);
}
} // namespace

int main(int argc, char** argv) {
    long frames = 1000;
    for (int i = 1; i < argc; i++)
        if (!std::strncmp(argv[i], "--max-frames=", 13)) frames = std::atol(argv[i] + 13);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 960, SDL_WINDOW_RESIZABLE);
    if (!window) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::vector<uint32_t> picture(640 * 400);
    for (size_t i = 0; i < picture.size(); i++) picture[i] = static_cast<uint32_t>(i * 2654435761u);
    const uint64_t start = now_ns();
    for (long frame = 1; frame <= frames; frame++) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) frame = frames;
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (s && s->format->BytesPerPixel == 4) {
            const int band = static_cast<int>(frame % 25);
            for (int y = band * 16; y < band * 16 + 16; y++)
                for (int x = 0; x < 640; x++) picture[y * 640 + x] += 0x010101;
            // The picture at 4:3 in the window, only the band's rows.
            int w = s->w, h = s->h;
            if (w * 3 > h * 4)
                w = h * 4 / 3;
            else
                h = w * 3 / 4;
            const int left = (s->w - w) / 2, top = (s->h - h) / 2;
            const int from = (band * 16 * h + 399) / 400, to = ((band + 1) * 16 * h + 399) / 400;
            if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
            for (int y = from; y < to; y++) {
                const uint32_t* src = &picture[(y * 400 / h) * 640];
                auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                                        (top + y) * s->pitch) +
                            left;
                for (int x = 0; x < w; x++) out[x] = src[x * 640 / w];
            }
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            SDL_Rect r{left, top + from, w, to - from};
            SDL_UpdateWindowSurfaceRects(window, &r, 1);
        }
        const uint64_t due = start + static_cast<uint64_t>(frame) * 100000000000u / 5642;
        const uint64_t t = now_ns();
        if (due > t) SDL_Delay(static_cast<uint32_t>((due - t) / 1000000));
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
