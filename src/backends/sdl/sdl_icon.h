// The game's own icon on its window, for the window list, the task bar and the
// switcher, whichever window system shows it.
#pragma once
#include <SDL.h>

void sdl_set_window_icon(SDL_Window* window);
