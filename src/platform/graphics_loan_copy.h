// The loan of the graphics memory to the title picture's drawing code, filled from the
// machine and taken back, the same whether the code runs as a program or in the page.
#pragma once
#include "graphics_loan.h"

// The drawing page's planes and the display state into the loan.
void graphics_loan_fill(GraphicsLoan& loan);
// The planes and the display state back; the drawer may have left anything in the
// header, so only the planes are taken as they are.
void graphics_loan_take_back(const GraphicsLoan& loan);
