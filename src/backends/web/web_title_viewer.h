// The browser's way of showing the title picture from the loaned pages: a page has no
// second process, so the viewer's drawing code is linked in and handed the loan.
#pragma once
#include "hardware/graphics_loan.h"

// The drawing code the loan goes to; without one, the picture is not shown.
void web_set_title_drawer(void (*draw)(GraphicsLoan& loan));
