// Runs zelbtool from the build's game folder as a person would, and gives back what
// it printed (standard output and standard error together) and its exit status.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "test_machine.h"

struct ToolRun {
    int status = -1;
    std::string output;
};

inline ToolRun run_zelbtool(const std::string& args) {
    ToolRun r;
    const std::string cmd = game_dir() + "/zelbtool " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int w = pclose(p);
    r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
    return r;
}
