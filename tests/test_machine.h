// Test fixture helpers: bring the whole machine up on the headless backend, in
// virtual time, with every game-side state at its start value.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/power_on.h"
#include "play/game_reset.h"

// Power-on state of the machine and every game state above it, as a program starts.
// Optional host options; fails the calling test (by returning false) on a bad one.
inline bool start_headless_machine(HostOptions options = HostOptions{}) {
    options.headless = true;
    if (options.start_time.empty()) options.start_time = "2026-01-01T12:00:00";
    std::string error;
    bool ok = machine_power_on(options, headless_backend(), "zelb", error);
    game_reset();
    return ok;
}

inline std::string game_dir() {
    return ZELB_GAME_DIR;
}
inline std::string source_dir() {
    return ZELB_SOURCE_DIR;
}

// A file at this path holding these bytes as they are.
inline void write_whole_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file in the test's own temporary folder holding these bytes as they are;
// returns its path. The one helper for every test's temporary files.
inline std::string write_temp_file(const std::string& name, const std::string& bytes) {
    std::string path = testing::TempDir() + name;
    write_whole_file(path, bytes);
    return path;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string read_whole_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct ProgramResult {
    int status;      // the exit status, -1 when the command did not end by itself
    std::string out; // what it wrote on standard output (and more, as the command redirects)
};

// A command run by the shell, for its redirections and variables.
inline ProgramResult run_shell(const std::string& command) {
    ProgramResult r{-1, ""};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}
