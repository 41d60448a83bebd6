// The program directory is everything up to the later of the last '/' and the
// last '\' of the program's own path; with neither, the current directory.
#include "data_files.h"

#include "platform/program_dir.h"

const char* const data_file_names[7] = {"zelb.pnc", "zelb.scr", "zelb.dat", "zelb.bgm",
                                        "zelb.efs", "zelb.fnt", "zelbpic"};
std::string path_buffer;
size_t path_tail = 0;

void find_program_directory(const std::string& program_path) {
    path_tail = program_dir_length(program_path);
    path_buffer = program_path.substr(0, path_tail);
}

std::string program_directory() {
    return path_buffer.substr(0, path_tail);
}

const char* data_file_path(DataFile f) {
    path_buffer.resize(path_tail);
    path_buffer += data_file_names[f];
    return path_buffer.c_str();
}
