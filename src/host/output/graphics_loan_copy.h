// The loan of the graphics memory to the title picture's drawing code, filled from the
// machine and taken back, the same whether the code runs as a program or in the page.
#pragma once
#include "hardware/graphics_loan.h"

// The drawing page's planes and the display state into the loan.
void graphics_loan_fill(GraphicsLoan& loan);
// What the drawer left in the loan, taken into the drawing page and the display state:
// the planes as they are, each display flag read as on or off.
void take_back_loan(const GraphicsLoan& loan);
