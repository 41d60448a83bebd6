// The program folder of this run, found once from the path the program was started
// by, and the folder of the player's own files.
#include "program_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "player_dir.h"

namespace {
std::string dir;
} // namespace

std::string program_path_found(const std::string& started_as) {
    if (started_as.find_first_of("/\\") == std::string::npos) {
        char own[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", own, sizeof own - 1);
        if (n <= 0) return started_as;
        return std::string(own, static_cast<size_t>(n));
    }
    struct stat st {};
    if (lstat(started_as.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* target = realpath(started_as.c_str(), nullptr)) {
            std::string found = target;
            std::free(target);
            return found;
        }
    }
    return started_as;
}

void program_dir_set(const std::string& program_path) {
    dir = program_path.substr(0, program_dir_length(program_path));
}

const std::string& program_dir() {
    return dir;
}

std::string player_folder() {
    return player_folder_to_write(dir);
}
