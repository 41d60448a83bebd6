// SIGINT, SIGTERM and SIGHUP as a request to end the run: the handler only notes the
// signal (a handler may do nothing else safely); the frame pump ends the run with it.
// A second signal, while the shutdown is still going, ends the process as it asks.
#include "host_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t taken = 0;

void on_signal(int number) {
    if (taken != 0) {
        // Asked twice: no more waiting for the shutdown. The default action ends
        // the process by this signal, as if it had never been caught.
        std::signal(number, SIG_DFL);
        std::raise(number);
        return;
    }
    taken = number;
}

} // namespace

void host_signals_install() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way go on, so no file is cut short by the signal itself.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
    // A file size limit (ulimit -f) fails the write that passes it, which the run then
    // reports as for a full disk, instead of killing the program with nothing said.
    std::signal(SIGXFSZ, SIG_IGN);
}

int host_signal_taken() {
    return taken;
}
