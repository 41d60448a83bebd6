// The directory of the running program, kept from the path it was started by.
#include "program_dir.h"

namespace {
std::string dir;
} // namespace

void program_dir_set(const std::string& program_path) {
    dir = program_path.substr(0, program_dir_length(program_path));
}

const std::string& program_dir() {
    return dir;
}

const std::string& player_folder() {
    return dir;
}
