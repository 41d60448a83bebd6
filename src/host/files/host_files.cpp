// Data files and saved files on a POSIX host: every descriptor closed on exec, only
// regular files taken as data, and the replace that keeps links and rights.
#include "host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

void (*storage_flush)() = nullptr;

// Writes all of text to fd; false with errno set when the disk refuses.
bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rights of the new file: those the old file has, or would get when created.
mode_t file_mode(const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string folder_of(const std::string& path) {
    size_t sep = path.rfind('/');
    return sep == std::string::npos ? "." : sep == 0 ? "/" : path.substr(0, sep);
}

// The file a chain of symbolic links finally names (a link to nothing yet names the
// file it would make); path itself when it is no link. False after too many links.
bool follow_links(const std::string& path, std::string& target) {
    target = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st {};
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        if (link.empty()) return true;
        target = link[0] == '/' ? link : folder_of(target) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

bool fail(std::string& error, int number) {
    error = std::strerror(number);
    errno = number;
    return false;
}

bool write_in_place(const std::string& path, const std::string& text, std::string& error) {
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return fail(error, errno);
    bool done = write_all(fd, text) && fsync(fd) == 0;
    int number = errno;
    if (close(fd) != 0 && done) {
        done = false;
        number = errno;
    }
    if (!done) return fail(error, number);
    flush_to_storage(path);
    return true;
}

bool write_and_rename(const std::string& path, const std::string& text, std::string& error) {
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(error, errno);
    bool done = fchmod(fd, file_mode(path)) == 0 && write_all(fd, text) && fsync(fd) == 0;
    int number = errno;
    if (close(fd) != 0 && done) {
        done = false;
        number = errno;
    }
    if (done && std::rename(temp.c_str(), path.c_str()) != 0) {
        done = false;
        number = errno;
    }
    if (!done) {
        unlink(temp.c_str());
        return fail(error, number);
    }
    flush_to_storage(path);
    return true;
}

} // namespace

std::FILE* open_data_file(const char* path) {
    // Not blocking: a pipe in a data file's place would otherwise wait for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int number = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = number;
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}

int64_t file_settle_ns = 3000000000;

namespace {
bool stamp_of(const struct stat& st, FileStamp& stamp) {
    if (!S_ISREG(st.st_mode)) return false;
    const auto ns = [](const struct timespec& t) {
        return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified_ns = ns(st.st_mtim);
    stamp.changed_ns = ns(st.st_ctim);
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t settled_before = ns(now) - file_settle_ns;
    stamp.settled = stamp.modified_ns < settled_before && stamp.changed_ns < settled_before;
    return true;
}
} // namespace

bool file_stamp(const char* path, FileStamp& stamp) {
    struct stat st {};
    return stat(path, &st) == 0 && stamp_of(st, stamp);
}

bool file_stamp(std::FILE* file, FileStamp& stamp) {
    struct stat st {};
    return fstat(fileno(file), &st) == 0 && stamp_of(st, stamp);
}

bool replace_file(const std::string& path, const std::string& text, std::string& error) {
    std::string target;
    if (!follow_links(path, target)) return fail(error, errno);
    struct stat st {};
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) return fail(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // A file the player made read-only stays as it is.
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(error, errno);
    bool folder_writable =
        faccessat(AT_FDCWD, folder_of(target).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    if (exists && (st.st_nlink > 1 || !folder_writable)) return write_in_place(target, text, error);
    return write_and_rename(target, text, error);
}

void flush_to_storage(const std::string& path) {
    int dir = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    if (storage_flush) storage_flush();
}

void storage_flush_set(void (*flush)()) {
    storage_flush = flush;
}

bool is_terminal(std::FILE* f) {
#ifdef __EMSCRIPTEN__
    // A web page's standard streams call themselves terminals, but the page shows
    // plain text: no colour codes.
    (void)f;
    return false;
#else
    return isatty(fileno(f)) != 0;
#endif
}
