// The game flow between start-up and shutdown: the opening, then title, chapter
// select, a game of chapters, game over with the offer to continue, high scores.
#pragma once

// Returns with game.balls_left at -1 (the player left) or -3 (no chapter data).
void game_flow();
