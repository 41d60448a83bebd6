// Where the program lies: its path up to and including the last '/' or '\', the
// folder its data files are read from and its screenshots written to.
#pragma once
#include <cstddef>
#include <string>

// Length of the directory part of a program path (0 when it names no directory).
inline size_t program_dir_length(const std::string& program_path) {
    size_t sep = program_path.find_last_of("/\\");
    return sep == std::string::npos ? 0 : sep + 1;
}

// The directory of this run's program, set once when the machine comes up; empty
// (the current folder) when the path named none.
void program_dir_set(const std::string& program_path);
const std::string& program_dir();
// The folder of the player's own files, the score file and the F12 pictures: the one
// place that decides it (today the program's directory).
const std::string& player_folder();
