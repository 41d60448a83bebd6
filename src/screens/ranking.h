// The ranking screen of the ten best games, the name entry for a new one, and the
// whole sequence after a game that ended with no balls left or all chapters cleared.
#pragma once
#include <cstdint>

// Draws the whole ranking on the drawing page. highlight 0..9 draws that line in
// colour 7 and everything below the title opaque (over an existing ranking); -1
// draws no highlight and everything below the title transparent.
void draw_ranking(int16_t highlight);
// Lets the player type up to 12 characters into name (13 bytes: 12 and the
// terminator), shown on row 22; returns when Enter is pressed.
void enter_name(char* name);
// Name entry, then the game's score goes into the table below every equal score and
// the table is saved; returns the new entry's index. Called only for a score above
// the tenth entry's (otherwise nothing is inserted and the result is 10).
int16_t enter_high_score();
// Shows the ranking after a game; a score above the tenth takes a name, the music
// of piece 1 plays on (the game flow stops it) and the line is highlighted.
void after_game_scores();
