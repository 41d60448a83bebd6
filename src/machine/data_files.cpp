// The data files by the game's own names, in the data folder (the score file's
// reader and writer take the player's own copy instead where host/files/player_dir.h says).
#include "data_files.h"

#include "host/files/program_dir.h"

const char* const data_file_names[7] = {"zelb.pnc", "zelb.scr", "zelb.dat", "zelb.bgm",
                                        "zelb.efs", "zelb.fnt", "zelbpic"};

namespace {
std::string path_in_use;
} // namespace

void find_program_directory(const std::string& program_path) {
    program_dir_set(program_path);
}

std::string program_directory() {
    return program_dir();
}

const char* data_file_path(DataFile f) {
    // zelbpic is a program: it lies beside zelb wherever the data files are.
    path_in_use = (f == file_picture ? program_dir() : data_dir()) + data_file_names[f];
    return path_in_use.c_str();
}
