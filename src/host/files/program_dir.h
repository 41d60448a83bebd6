// Where the program lies: the one folder every file beside the program comes from
// (data files, zelb.cg, zelbpic), which the player's own files leave only when it
// is closed to them.
#pragma once
#include <cstddef>
#include <string>

// Length of the directory part of a program path (0 when it names no directory).
inline size_t program_dir_length(const std::string& program_path) {
    size_t sep = program_path.find_last_of("/\\");
    return sep == std::string::npos ? 0 : sep + 1;
}

// The path of the program file itself, from the path it was started by:
// - a path without a separator was found through PATH (or is empty), so the running
//   program tells where it lies (/proc/self/exe);
// - a path that names a symbolic link: the file the link finally names;
// - any other path as it is.
std::string program_path_found(const std::string& started_as);
// This run's program folder: everything of program_path up to the later of its last
// '/' and its last '\' (empty: the current folder). Callers hand it the path found.
void program_dir_set(const std::string& program_path);
const std::string& program_dir();
// The folder the F12 pictures are written to: the program's folder, or where that is
// closed to the player the player's own (player_dir.h, which decides zelb.scr's too).
std::string player_folder();
