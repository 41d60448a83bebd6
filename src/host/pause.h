// Pause, as the host keeps it: while paused the machine is held between two vertical
// syncs (no machine time passes, nothing is heard) and the window shows a small
// "PAUSED" over its picture. Graphics memory and what the game reads never change.
#pragma once
#include <cstdint>

struct PauseState {
    bool paused;
    uint64_t frame;         // the vertical sync the machine is held at
    uint64_t since_real_ns; // the backend's real time when the pause began
};

extern PauseState pause_state;

void pause_reset();
// Begin or end a pause; each tells it on stderr with the frame it is held at, and
// the end also how long it lasted. pause_end gives that span in real nanoseconds.
void pause_begin(uint64_t frame, uint64_t real_now_ns, const char* why);
uint64_t pause_end(uint64_t frame, uint64_t real_now_ns);
// Draws the "PAUSED" label over a composed picture of 640x400 pixels 0xRRGGBB.
void pause_draw_label(uint32_t* rgb);
