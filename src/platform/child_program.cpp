// The loan is a memfd of one GraphicsLoan, sealed at its size, filled from the drawing
// page before the start and copied back after the end; only the descriptor's number
// crosses, in the environment. posix_spawn never goes through a shell.
#include "child_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "clock.h"
#include "graphics_loan.h"
#include "graphics_memory.h"

extern char** environ;

static_assert(graphics_loan_plane_bytes == plane_bytes);

namespace {
void lend(GraphicsLoan& loan) {
    const auto& g = graphics_memory;
    std::memcpy(loan.magic, graphics_loan_magic, sizeof loan.magic);
    loan.size = sizeof loan;
    loan.display_on = g.display_on;
    loan.analog_mode = g.analog_mode;
    loan.line_doubled = g.line_doubled;
    loan.shown_page = g.shown_page;
    std::memcpy(loan.planes, g.planes[g.drawing_page], sizeof loan.planes);
}

} // namespace

// The child may have left anything in the header; only the planes are taken as they are.
void take_back_loan(const GraphicsLoan& loan) {
    auto& g = graphics_memory;
    std::memcpy(g.planes[g.drawing_page], loan.planes, sizeof loan.planes);
    gfx_set_display(loan.display_on != 0);
    gfx_set_analog_mode(loan.analog_mode != 0);
    gfx_set_line_doubled(loan.line_doubled != 0);
    gfx_set_shown_page(loan.shown_page & 1);
}

namespace {

// The game's environment with the loan's variable set to fd (any older value dropped).
std::vector<std::string> child_environment(int fd) {
    std::vector<std::string> env;
    std::string prefix = std::string(graphics_loan_variable) + "=";
    for (char** e = environ; e && *e; e++)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    env.push_back(prefix + std::to_string(fd));
    return env;
}

bool spawn_and_wait(const char* path, int fd) {
    std::vector<std::string> env = child_environment(fd);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = path;
    char* argv[] = {name.data(), nullptr};

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The same number again: the child keeps the descriptor that is closed on exec here.
    bool ok = posix_spawn_file_actions_adddup2(&actions, fd, fd) == 0;
    pid_t child = 0;
    ok = ok && posix_spawn(&child, path, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}
} // namespace

bool run_child_program(const char* path) {
    int fd = memfd_create("zelb graphics", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return false;
    void* map = MAP_FAILED;
    // Sealed at its size: a child that shrank the file would make our reads fault.
    if (ftruncate(fd, sizeof(GraphicsLoan)) == 0 &&
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0)
        map = mmap(nullptr, sizeof(GraphicsLoan), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    auto* loan = static_cast<GraphicsLoan*>(map);
    lend(*loan);
    bool started = spawn_and_wait(path, fd);
    if (started) take_back_loan(*loan);
    munmap(map, sizeof(GraphicsLoan));
    close(fd);
    clock_note_activity();
    return started;
}
