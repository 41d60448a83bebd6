// The data-file names and the shared path buffer; start-up puts the program's
// directory in front, every loader builds its file's path here just before opening.
#include "data_files.h"

const char* const data_file_names[7] = {"zelb.pnc", "zelb.scr", "zelb.dat", "zelb.bgm",
                                        "zelb.efs", "zelb.fnt", "zelbpic"};
std::string path_buffer;
size_t path_tail = 0;

const char* data_file_path(DataFile f) {
    path_buffer.resize(path_tail);
    path_buffer += data_file_names[f];
    return path_buffer.c_str();
}
