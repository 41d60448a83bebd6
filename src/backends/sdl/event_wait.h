// Waiting for the window's next event without SDL's own wait. Header only, so
// zelbpic can share it too.
#pragma once
#include <SDL.h>

#include <cstdint>

// SDL_WaitEvent wakes itself on X11 by sending a message to the window through a
// second connection to the server. When the event that woke it closes the window,
// that message can reach the server after the window is gone, and Xlib ends the
// program with status 1 on the error as SDL shuts down. Polling sends nothing: the
// next event, looked for every 20 ms (about a frame of the game, and a few tenths of
// a percent of a core while waiting), or false after timeout_ms (never, if < 0).
inline bool wait_event_polling(SDL_Event& e, int timeout_ms) {
    uint32_t start = SDL_GetTicks();
    for (;;) {
        if (SDL_PollEvent(&e)) return true;
        if (timeout_ms >= 0 && SDL_GetTicks() - start >= static_cast<uint32_t>(timeout_ms))
            return false;
        SDL_Delay(20);
    }
}
