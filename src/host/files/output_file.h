// Output files named on the command line: checked at start, so that a run never
// plays to its end only to find that its screenshot has nowhere to go.
#pragma once
#include <cstdio>
#include <string>

// Whether the file can be written where it is named, leaving nothing behind: false
// with the system's reason (no such folder, a folder of that name, no permission).
bool output_file_writable(const std::string& path, std::string& reason);

// Whether path still names the file open as fd: false with the reason when it was
// removed, or replaced (by a folder, a link that leads nowhere, another file) since it
// was opened, so that what was written there is nowhere to be found under that name.
bool output_file_still_named(int fd, const std::string& path, std::string& reason);

// Closes a file written through stdio at path: false with the system's reason when any
// of it could not be written (a full disk shows only at a flush, and stdio keeps no
// errno) or when path no longer names it.
bool output_file_close(std::FILE* f, const std::string& path, std::string& reason);
