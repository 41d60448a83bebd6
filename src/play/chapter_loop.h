// One chapter from its set-up to its end: the field built from zelb.dat, then the
// game step repeated (keys, the ball, the 16 object slots, sparks, the sounds of
// the events), paced by the frame counter, until a clear, a lost ball or a quit.
#pragma once
#include <cstdint>

// Plays game.chapter once. What it leaves in game (score, balls_left with its end
// codes -1 quit, -3 no chapter data, -9/-10 all chapters played; chapter) is the
// whole outcome. Expects both pages cleared and the palette black.
void play_chapter();

// The two halves of play_chapter, for tests and measurements: the set-up (false when
// zelb.dat has no such chapter: balls_left is then -3 and nothing is drawn) and one
// game step (true when it ended the chapter).
bool chapter_set_up();
bool game_step();
