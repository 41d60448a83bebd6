// The game flow between start-up and shutdown: the opening, then title, chapter
// select, a game of chapters, game over with the offer to continue, high scores.
#pragma once

#include <cstdint>

// Returns with game.balls_left at -1 (the player left) or -3 (no chapter data).
// A start chapter of 1..60 skips the opening and the first title for a game that
// starts there (for people who make chapters); 0 is the game as it comes.
void game_flow(int16_t start_chapter = 0);
