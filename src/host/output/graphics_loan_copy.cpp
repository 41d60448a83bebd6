// The loan of the graphics memory: the drawing page and the display state copied out to
// the title picture's drawing code, and what it left copied back.
#include "graphics_loan_copy.h"

#include <cstring>

#include "hardware/graphics_memory.h"

static_assert(graphics_loan_plane_bytes == plane_bytes);

void graphics_loan_fill(GraphicsLoan& loan) {
    const auto& g = graphics_memory;
    std::memcpy(loan.magic, graphics_loan_magic, sizeof loan.magic);
    loan.size = sizeof loan;
    loan.display_on = g.display_on;
    loan.analog_mode = g.analog_mode;
    loan.line_doubled = g.line_doubled;
    loan.shown_page = g.shown_page;
    std::memcpy(loan.planes, g.planes[g.drawing_page], sizeof loan.planes);
}

void take_back_loan(const GraphicsLoan& loan) {
    auto& g = graphics_memory;
    std::memcpy(g.planes[g.drawing_page], loan.planes, sizeof loan.planes);
    gfx_set_display(loan.display_on != 0);
    gfx_set_analog_mode(loan.analog_mode != 0);
    gfx_set_line_doubled(loan.line_doubled != 0);
    gfx_set_shown_page(loan.shown_page & 1);
}
