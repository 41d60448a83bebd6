// What the picture program does to the graphics memory it is lent: the three colour
// planes from the picture it carries, the display as the BIOS calls leave it.
#pragma once
#include "hardware/graphics_loan.h"
#include "packed_picture.h"
#include "title_picture_data.h"

static_assert(graphics_loan_plane_bytes == picture_plane_bytes);

// The fourth plane is left alone; 8 colours, 400 lines, page 0 shown, display on.
inline void draw_title_into_loan(GraphicsLoan& loan) {
    loan.analog_mode = 0;
    loan.line_doubled = 0;
    loan.shown_page = 0;
    loan.display_on = 1;
    unpack_picture(title_picture_packed, loan.planes[0], loan.planes[1], loan.planes[2]);
}
