// The end of a run as one value: whatever ends it (the game's own shutdown, a broken
// chapter file, the window closed, --max-frames, the end of a script or replay)
// throws a RunEnd that the program catches, so the machine is undone once, in order.
#pragma once
#include <string>

struct RunEnd {
    int status;                    // the program's exit status
    const char* message = nullptr; // the game's message, printed after the machine is put back
    std::string detail;            // one line for standard error (a modder's hint), or empty
};

// End the run now with this exit status; never returns.
[[noreturn]] inline void run_end_throw(int status) {
    throw RunEnd{status, nullptr, std::string()};
}
// End the run with the game's message and a line for standard error.
[[noreturn]] inline void run_end_throw(int status, const char* message, const std::string& detail) {
    throw RunEnd{status, message, detail};
}
