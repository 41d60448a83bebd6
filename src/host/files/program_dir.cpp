// The program folder of this run, found once from the path the program was started
// by, the data folder beside it, and the folder of the player's own files.
#include "program_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

// The build names the installed folders from the program folder; these are the
// defaults of its install layout.
#ifndef ZELB_DATA_FROM_PROGRAM
#define ZELB_DATA_FROM_PROGRAM "../../../share/games/zelborat/"
#endif
#ifndef ZELB_DOCS_FROM_PROGRAM
#define ZELB_DOCS_FROM_PROGRAM "../../../share/doc/zelborat/"
#endif

namespace {
std::string dir;
DataLayout layout;

bool holds_chapters(const std::string& folder) {
    const std::string file = (folder.empty() ? std::string("./") : folder) + "zelb.dat";
    struct stat st {};
    return stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folder from the program folder, without its "..": its real path when it is
// there, ending in '/'; empty when it is not.
std::string real_folder(const std::string& program_folder, const char* from_program) {
    const std::string joined =
        (program_folder.empty() ? std::string("./") : program_folder) + from_program;
    char* real = realpath(joined.c_str(), nullptr);
    if (!real) return std::string();
    std::string found = real;
    std::free(real);
    if (found.back() != '/') found += '/';
    return found;
}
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

DataLayout data_layout_for(const std::string& program_folder) {
    if (holds_chapters(program_folder)) return {program_folder, false};
    const std::string installed = real_folder(program_folder, ZELB_DATA_FROM_PROGRAM);
    if (!installed.empty() && holds_chapters(installed)) return {installed, true};
    return {program_folder, false};
}

std::string doc_file(const std::string& name) {
    if (layout.installed) {
        const std::string docs = real_folder(dir, ZELB_DOCS_FROM_PROGRAM);
        struct stat st {};
        if (!docs.empty() && stat((docs + name).c_str(), &st) != 0 &&
            stat((docs + name + ".gz").c_str(), &st) == 0)
            return docs + name + ".gz";
        if (!docs.empty()) return docs + name;
    }
    return "docs/" + name;
}

void program_dir_set(const std::string& program_path) {
    dir = program_path.substr(0, program_dir_length(program_path));
    layout = data_layout_for(dir);
}

const std::string& program_dir() {
    return dir;
}

const std::string& data_dir() {
    return layout.data_dir;
}

bool program_installed() {
    return layout.installed;
}
