// The graphics memory the game lends to the picture program: the drawing page as the
// CPU reaches it and the display state, in a shared mapping the child inherits.
#pragma once
#include <cstdint>

// The environment variable that names the mapping's descriptor to the child.
constexpr const char* graphics_loan_variable = "ZELB_GRAPHICS_FD";
constexpr char graphics_loan_magic[8] = {'Z', 'E', 'L', 'B', 'G', 'F', 'X', '1'};
constexpr int graphics_loan_plane_bytes = 32000;

struct GraphicsLoan {
    char magic[8];        // graphics_loan_magic
    uint32_t size;        // sizeof(GraphicsLoan)
    uint8_t display_on;   // graphics display started
    uint8_t analog_mode;  // 1: 16-colour mode; 0: 8 colours
    uint8_t line_doubled; // 1: 640x200
    uint8_t shown_page;   // the page on the display
    // The drawing page's planes: 0 blue, 1 red, 2 green, 3 the fourth plane.
    uint8_t planes[4][graphics_loan_plane_bytes];
};
