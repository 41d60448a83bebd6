// Where the program lies: the one folder every file beside the program comes from
// (data files, zelb.cg, zelbpic) and, today, where the player's own files go.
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
// The folder of the player's own files, the score file and the F12 pictures: the one
// place that decides it (today the program's folder).
const std::string& player_folder();
