// The trace of a run (--trace FILE): what the machine's input was at every vertical
// sync, and the game's own notes, for comparing two runs line by line.
#pragma once
#include <cstdint>
#include <string>

// Opening its file (none for an empty path; false with a message), its
// counter column (the game's frame counter, 0 without one), a line
// of its own (for example the game options in use), and the state of a frame.
bool trace_open(const std::string& path, std::string& error);
void trace_close();
// Closes the trace at the end of a run: false with the system's reason when it could
// not be written whole (a full disk).
bool trace_finish(std::string& reason);
void trace_counter_set(uint16_t (*counter)());
void trace_note(const std::string& line);
void trace_frame(uint64_t frame);
// Everything traced so far onto the file (a pause shows its last frame there).
void trace_flush();
