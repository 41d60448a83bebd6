// The terminal's and the system's requests to stop (SIGINT, SIGTERM, SIGHUP): the
// first is noted and ends the run at the next vertical sync through the game's own
// shutdown, so every file the run writes is finished; a second one ends at once.
#pragma once

// Catch the three signals for the rest of the process, and ignore SIGXFSZ (a write
// past the file size limit then fails with its reason). Called once by the program
// before anything is opened (a window system that would take them sees ours).
void host_signals_install();
// The number of the first signal that arrived, or 0.
int host_signal_taken();
