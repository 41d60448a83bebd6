// A page has no second process: the title picture's drawing code is linked into the
// program, and the loan goes to it in place of a child program started from its file.
#include "web_child_program.h"

#include <cstring>

#include "platform/child_program.h"
#include "platform/clock.h"
#include "platform/graphics_memory.h"

static_assert(graphics_loan_plane_bytes == plane_bytes);

namespace {
void (*loan_drawer)(GraphicsLoan&) = nullptr;
GraphicsLoan loan;
} // namespace

void web_set_picture_drawer(void (*draw)(GraphicsLoan& loan)) {
    loan_drawer = draw;
}

// The same loan, in the same order, as the native program's: the drawing page and the
// display state out, the planes and the display state the drawer left back in.
bool run_child_program(const char*) {
    if (!loan_drawer) return false;
    auto& g = graphics_memory;
    std::memcpy(loan.magic, graphics_loan_magic, sizeof loan.magic);
    loan.size = sizeof loan;
    loan.display_on = g.display_on;
    loan.analog_mode = g.analog_mode;
    loan.line_doubled = g.line_doubled;
    loan.shown_page = g.shown_page;
    std::memcpy(loan.planes, g.planes[g.drawing_page], sizeof loan.planes);
    loan_drawer(loan);
    std::memcpy(g.planes[g.drawing_page], loan.planes, sizeof loan.planes);
    gfx_set_display(loan.display_on != 0);
    gfx_set_analog_mode(loan.analog_mode != 0);
    gfx_set_line_doubled(loan.line_doubled != 0);
    gfx_set_shown_page(loan.shown_page & 1);
    clock_note_activity();
    return true;
}
