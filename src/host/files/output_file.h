// Output files named on the command line: checked at start, so that a run never
// plays to its end only to find that its screenshot has nowhere to go.
#pragma once
#include <cstdio>
#include <string>

// Whether the file can be written where it is named, leaving nothing behind: false
// with the system's reason (no such folder, a folder of that name, no permission).
bool output_file_writable(const std::string& path, std::string& reason);

// Closes a file written through stdio: false with the system's reason when any of it
// could not be written (a full disk shows only at a flush, and stdio keeps no errno).
bool output_file_close(std::FILE* f, std::string& reason);
