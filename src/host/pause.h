// Pause, as the host keeps it: while paused the machine is held between two vertical
// syncs (no machine time passes, nothing is heard) and the display shows a small box
// over its picture saying so and which key goes on. Graphics memory and what the game
// reads never change.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct InputMap;

struct PauseState {
    bool paused;
    uint64_t frame;         // the vertical sync the machine is held at
    uint64_t since_real_ns; // the host's real time when the pause began
    bool help;              // the keys help is shown (the machine is paused meanwhile)
    bool help_paused;       // the help began the pause, so closing it resumes
};

extern PauseState pause_state;

void pause_reset();
// Begin or end a pause; each tells it on stderr with the frame it is held at, and
// the end also how long it lasted. pause_end gives that span in real nanoseconds.
void pause_begin(uint64_t frame, uint64_t real_now_ns, const char* why);
uint64_t pause_end(uint64_t frame, uint64_t real_now_ns);

// A box of lines of text over the picture, in the character generator's half-width
// glyphs at `scale` times their size: the pause's label, and any other word the host
// puts over a held machine.
struct LabelLine {
    std::string text;
    int scale;
};
// Draws the lines centred, one under the other, in a white-bordered black box in the
// middle of a composed picture of 640x400 pixels 0xRRGGBB.
void draw_label_box(uint32_t* rgb, const std::vector<LabelLine>& lines);
// The pause's label: "PAUSED" twice the glyphs' size and, under it, the key (or the
// controller's input) of the player's map that goes on.
std::vector<LabelLine> pause_label_lines();
void pause_draw_label(uint32_t* rgb);

// The keys help (F1, or the controller's Back): shown, it holds the machine as a pause
// does (or over a pause already there); closed, the game goes on where the help began
// the pause. The end of a pause closes it too.
void pause_help_toggle(uint64_t frame, uint64_t real_now_ns);
// Its lines: the game's keys as the player's map gives them, then the window's own.
std::vector<std::string> keys_help_lines(const InputMap& map);
// Draws them in a box over a composed picture of 640x400 pixels 0xRRGGBB.
void pause_draw_help(uint32_t* rgb, const InputMap& map);
