// The game-wide variables: score, balls, chapter and the settings of the command line.
// One instance, reset at program start.
#pragma once
#include <cstdint>

struct GameState {
    uint16_t score = 0;     // tens of points; shown with a final "0"
    int16_t balls_left = 0; // with the end codes -1, -3, -9, -10
    int16_t chapter = 1;
    uint16_t joystick_in_use = 0;
    uint16_t sound_off = 0;
    uint16_t step_frames = 3; // 0..8
};

extern GameState game;

void game_state_reset();
