// Starting a child program and waiting for it, as the title screen starts the
// picture program: no shell, no arguments, the graphics memory lent for its run.
#pragma once

// Lends the drawing page and the display state to the program at path, starts it
// with no arguments, waits for it to end and takes back what it left in the loan.
// Its exit status is not looked at. False, with the graphics untouched, when it cannot
// be started (no such file, not runnable, no memory for the loan).
bool run_child_program(const char* path);

struct GraphicsLoan;
// What the program left in the loan, taken into the drawing page and the display
// state: the planes as they are, each display flag read as on or off.
void take_back_loan(const GraphicsLoan& loan);
