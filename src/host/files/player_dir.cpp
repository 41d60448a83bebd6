// The player's own folder for an installed game, and for a build whose folder is closed
// to the player: the rule that decides between it and the program's folder.
#include "player_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "program_dir.h"

namespace {

// The folder part of a path, up to and including its last '/' ("" for none).
std::string folder_of(const std::string& path) {
    size_t sep = path.rfind('/');
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

std::string name_of(const std::string& path) {
    return path.substr(folder_of(path).size());
}

// Whether the folder is there but closed to this player (its rights, or a read-only
// disk). A folder that is gone is no reason to write elsewhere.
bool folder_closed(const std::string& folder) {
    const char* f = folder.empty() ? "." : folder.c_str();
    if (faccessat(AT_FDCWD, f, W_OK | X_OK, AT_EACCESS) == 0) return false;
    return errno == EACCES || errno == EROFS || errno == EPERM;
}

// Makes folder and the folders above it that are missing, private to the player as
// the base folders of the XDG rules are; whether the folder is there now.
bool make_folders(const std::string& folder) {
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The player's own folder when the player's files are to go there (an installed game,
// or a build whose folder is closed to the player); else empty.
std::string own_folder_for(const std::string& program_folder, bool installed) {
    if (!installed && !folder_closed(program_folder)) return std::string();
    return player_dir_from(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

} // namespace

std::string player_dir_from(const char* xdg_data_home, const char* home) {
    // A relative XDG_DATA_HOME is to be passed over, as the XDG rules say.
    if (xdg_data_home && xdg_data_home[0] == '/') {
        std::string base = xdg_data_home;
        if (base.back() != '/') base += '/';
        return base + "zelborat/";
    }
    if (home && home[0] != '\0') {
        std::string base = home;
        if (base.back() != '/') base += '/';
        return base + ".local/share/zelborat/";
    }
    return std::string();
}

std::string player_folder_to_write(const std::string& program_folder, bool installed) {
    std::string own = own_folder_for(program_folder, installed);
    if (!own.empty() && make_folders(own)) return own;
    // An installed game's folders are never written: the write then fails in the
    // player's folder that cannot be made, or names the missing one.
    if (installed) return own;
    // A build without a folder of the player's own writes where it always went.
    return program_folder;
}

std::string player_file_to_write(const std::string& program_file, bool installed) {
    const std::string program_folder = folder_of(program_file);
    if (!installed && !folder_closed(program_folder)) return program_file;
    std::string folder = player_folder_to_write(program_folder, installed);
    if (folder.empty()) return std::string();
    return folder + name_of(program_file);
}

std::string player_file_to_read(const std::string& program_file, bool installed) {
    std::string own = own_folder_for(folder_of(program_file), installed);
    if (own.empty()) return program_file;
    std::string path = own + name_of(program_file);
    return access(path.c_str(), F_OK) == 0 ? path : program_file;
}

std::string player_file_to_write(const std::string& program_file) {
    return player_file_to_write(program_file, program_installed());
}

std::string player_file_to_read(const std::string& program_file) {
    return player_file_to_read(program_file, program_installed());
}

std::string player_folder() {
    return player_folder_to_write(program_dir(), program_installed());
}
