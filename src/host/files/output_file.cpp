// The check at start of an output file (a file that is not there yet is made and
// removed again; one that is there must open for writing) and its close at the end.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

bool output_file_writable(const std::string& path, std::string& reason) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
        return true;
    }
    if (errno == EEXIST) // no truncation, and no waiting on a pipe nobody reads
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    close(fd);
    return true;
}

bool output_file_still_named(int fd, const std::string& path, std::string& reason) {
    struct stat open_one {
    }, named{};
    if (fstat(fd, &open_one) != 0) return true; // nothing to compare with
    if (stat(path.c_str(), &named) != 0) {
        const int number = errno;
        struct stat link {};
        if (number != ENOENT)
            reason = std::string(std::strerror(number)) + " (it was moved during the run)";
        else if (lstat(path.c_str(), &link) == 0)
            reason = "it was replaced by a link that leads nowhere during the run";
        else
            reason = "it was removed during the run";
        reason += " (what was written is lost)";
        return false;
    }
    if (named.st_dev == open_one.st_dev && named.st_ino == open_one.st_ino) return true;
    reason = S_ISDIR(named.st_mode)
                 ? "it was replaced by a folder during the run (what was written is lost)"
                 : "it was replaced by another file during the run (what was written is lost)";
    return false;
}

bool output_file_close(std::FILE* f, const std::string& path, std::string& reason) {
    // An earlier failed write left the stream's error set; the flush tries the rest
    // again and so names the reason, where there is anything left to write.
    int error = std::ferror(f) ? EIO : 0;
    if (std::fflush(f) != 0) error = errno ? errno : EIO;
    bool named = error || output_file_still_named(fileno(f), path, reason);
    if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
    if (error) reason = std::strerror(error);
    return error == 0 && named;
}
