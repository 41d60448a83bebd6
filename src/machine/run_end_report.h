// What a run that ended with a message leaves on the terminal: the game's message
// on the console, then the line for standard error.
#pragma once
#include "host/run_end.h"

void run_end_report(const RunEnd& end);
