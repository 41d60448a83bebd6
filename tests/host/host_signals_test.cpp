// The stop signals: the first SIGINT, SIGTERM or SIGHUP is only noted, for the frame
// pump to end the run with, and the process goes on; a second one ends it at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/host_signals.h"

namespace {

TEST(HostSignals, TheFirstIsNotedAndASecondEndsTheProcess) {
    const struct {
        int first, second;
    } cases[] = {{SIGINT, SIGINT}, {SIGTERM, SIGHUP}, {SIGHUP, SIGTERM}};
    for (const auto& c : cases) {
        // In a child of its own: the second signal ends the process it reaches.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            host_signals_install();
            if (host_signal_taken() != 0) _exit(10);
            raise(c.first);
            if (host_signal_taken() != c.first) _exit(11);
            raise(c.second);
            _exit(12); // still here: the second signal was swallowed
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status))
            << c.first << " " << c.second << ": exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.second) << c.first;
    }
}

} // namespace
