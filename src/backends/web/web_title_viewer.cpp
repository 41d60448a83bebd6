// The title picture from the loaned pages, in the page: the same loan as the native
// viewer's, filled and taken back around the linked drawing code instead of a child
// program started from its file (which a page cannot start).
#include "web_title_viewer.h"

#include "hardware/clock.h"
#include "host/output/graphics_loan_copy.h"
#include "host/title_viewer.h"

namespace {
void (*title_drawer)(GraphicsLoan&) = nullptr;
GraphicsLoan loan;
} // namespace

void web_set_title_drawer(void (*draw)(GraphicsLoan& loan)) {
    title_drawer = draw;
}

bool show_title_picture_from_loan(const char*) {
    if (!title_drawer) return false;
    graphics_loan_fill(loan);
    title_drawer(loan);
    take_back_loan(loan);
    clock_note_activity();
    return true;
}
