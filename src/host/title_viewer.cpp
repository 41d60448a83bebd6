// The native way: the viewer is a program of its own, started with posix_spawn (never
// through a shell). The loan is a memfd of one GraphicsLoan, sealed at its size, filled
// from the drawing page before the start and copied back after the end; the viewer gets
// it as fd 3, named in the environment, and no other descriptor of the game.
#include "title_viewer.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "frame_pump.h"
#include "frame_show.h"
#include "hardware/clock.h"
#include "hardware/graphics_loan.h"
#include "hardware/graphics_memory.h"
#include "host/output/graphics_loan_copy.h"
#include "host_signals.h"
#include "live_input.h"
#include "run_session.h"

extern char** environ;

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

// The descriptor the viewer finds its loan at: the first after the standard three.
constexpr int loan_fd = 3;

uint64_t real_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

void pause_ms(long ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Up to ms, less when the child ends first: its process descriptor, where the kernel
// has one, says so at once (the viewer often ends within a few milliseconds, much
// less than one look's pause).
void pause_for_child(int child_fd, long ms) {
    if (child_fd < 0) {
        pause_ms(ms);
        return;
    }
    pollfd p{child_fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(ms));
}

// True once the child has ended (and is reaped).
bool ended(pid_t child) {
    int status = 0;
    pid_t r;
    while ((r = waitpid(child, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    return r == child || r < 0;
}

// SIGTERM, a short grace, then SIGKILL; always reaped.
void end_viewer(pid_t child) {
    kill(child, SIGTERM);
    for (uint64_t start = real_ms(); real_ms() - start < viewer_grace_ms;) {
        if (ended(child)) return;
        pause_ms(5);
    }
    kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

enum class Wait { done, closed, too_long };

// Waits for the viewer. The backend's window answers meanwhile: its events are held for
// the next frame, and a close ends the viewer. Without a window nothing can end it, so
// real time limits it.
Wait wait_for_viewer(pid_t child, int child_fd) {
    const HostBackend& backend = run_session.backend;
    const uint64_t start = real_ms();
    for (;;) {
        if (ended(child)) return Wait::done;
        // A stop signal ends the viewer as closing the window does; the run then ends
        // at the next frame.
        if (host_signal_taken()) {
            end_viewer(child);
            return Wait::closed;
        }
        if (backend.poll_events) {
            std::vector<InputEvent> events;
            live_input_poll(backend, events, machine_clock.vsync_count);
            bool closed = false;
            for (const InputEvent& e : events) closed = closed || e.kind == InputKind::quit;
            pump_queue_input(events);
            show_frame(backend, machine_clock.vsync_count);
            if (closed) {
                end_viewer(child);
                return Wait::closed;
            }
        } else if (real_ms() - start >= run_session.headless_viewer_limit_ms) {
            std::fprintf(stderr,
                         "zelb: the title picture program did not end within %g s; "
                         "it was stopped\n",
                         run_session.headless_viewer_limit_ms / 1000.0);
            end_viewer(child);
            return Wait::too_long;
        }
        pause_for_child(child_fd, 10);
    }
}

// Started (and ended one way or the other); false when it could not be started.
bool spawn_viewer(const char* path, int fd, Wait& how) {
    std::vector<std::string> env = child_environment(loan_fd);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = path;
    char* argv[] = {name.data(), nullptr};

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The loan at its own number (a dup2 onto itself clears close-on-exec), and every
    // other descriptor closed, whatever a library of the host left open.
    bool ok = posix_spawn_file_actions_adddup2(&actions, fd, loan_fd) == 0 &&
              posix_spawn_file_actions_addclosefrom_np(&actions, loan_fd + 1) == 0;
    pid_t child = 0;
    ok = ok && posix_spawn(&child, path, &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;
    const int child_fd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    how = wait_for_viewer(child, child_fd);
    if (child_fd >= 0) close(child_fd);
    return true;
}
} // namespace

bool show_title_picture_from_loan(const char* viewer_path) {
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
    graphics_loan_fill(*loan);
    Wait how = Wait::done;
    bool started = spawn_viewer(viewer_path, fd, how);
    // A viewer cut short leaves half a picture: the pages stay as they were. Closed by
    // the player, the run ends at the next frame, so nothing more is said.
    if (started && how == Wait::done) take_back_loan(*loan);
    munmap(map, sizeof(GraphicsLoan));
    close(fd);
    clock_note_activity();
    return started && how != Wait::too_long;
}
