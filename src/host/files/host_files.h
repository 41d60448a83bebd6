// The host's files as the game and the host use them: data files opened for reading,
// a file replaced whole, and what is written made lasting. A backend whose storage is
// not a POSIX file system supplies these.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A data file opened for reading, its bytes as they are, never inherited by a child.
// nullptr (errno set) when it cannot be opened; a folder, a pipe, a device or any other
// name that is not a regular file (or a link to one) cannot be opened either.
std::FILE* open_data_file(const char* path);

// What tells one version of a regular file from another without reading it: device,
// inode, size and the times of its last change to the nanosecond. `settled`: both
// times lie more than file_settle_ns before now, so that any later write changes them
// (a file system's clock moves in steps of milliseconds, two seconds on FAT: a stamp
// taken sooner than that after a write may stay the same through the next one).
struct FileStamp {
    uint64_t device = 0, inode = 0;
    int64_t size = 0, modified_ns = 0, changed_ns = 0;
    bool settled = false;
    bool same_version(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified_ns == o.modified_ns && changed_ns == o.changed_ns;
    }
};
// How long after its last change a file's stamp is settled: three seconds (a test may
// make it 0, to see files settle as soon as they are written).
extern int64_t file_settle_ns;
// False when path (or the open file) is not a regular file that can be looked at.
bool file_stamp(const char* path, FileStamp& stamp);
bool file_stamp(std::FILE* file, FileStamp& stamp);

// Puts text in place of the file at path; false with the reason when it could not be
// done (the old file is then as it was, except after a failed in-place write).
// - A symbolic link is followed to the file it finally names, which is replaced in its
//   own folder, so the link stays and every name sees the new table.
// - A file with more than one hard link, or a writable file in a folder that is not,
//   is written in place (truncated, written, flushed, synced), as the original did.
// - Everywhere else: written whole into a new file in the same folder, flushed, then
//   renamed over the old one, so a crash leaves the old file or the new one.
// A file the player made read-only is left as it is.
bool replace_file(const std::string& path, const std::string& text, std::string& error);

// Makes what was written at path (a rename or a new file) reach lasting storage with
// the folder that holds it.
void flush_to_storage(const std::string& path);
// Storage that needs an explicit write after the file system's own sync (the browser's)
// gives its way at power-on; nullptr: that sync is all.
void storage_flush_set(void (*flush)());

// Whether f writes to a terminal (which then shows colours and cursor moves).
bool is_terminal(std::FILE* f);
