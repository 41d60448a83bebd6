// The browser's stand-in for the picture program: its drawing code, handed the loan
// within the same program (see run_child_program).
#pragma once
#include "platform/graphics_loan.h"

// The drawing code the loan goes to; without one, the picture "cannot be started".
void web_set_picture_drawer(void (*draw)(GraphicsLoan& loan));
