// The end of a run as one value: whatever ends it (the game's own shutdown, a broken
// chapter file, the window closed, --max-frames, the end of a script or replay)
// throws a RunEnd that zelb_main catches, so the machine is undone once, in order.
#pragma once

struct RunEnd {
    int status; // the program's exit status
};

// End the run now with this exit status; never returns.
[[noreturn]] inline void end_run(int status) {
    throw RunEnd{status};
}
