// Output files named on the command line: checked at start, so that a run never
// plays to its end only to find that its screenshot has nowhere to go.
#pragma once
#include <string>

// Whether the file can be written where it is named, leaving nothing behind: false
// with the system's reason (no such folder, a folder of that name, no permission).
bool output_file_writable(const std::string& path, std::string& reason);
