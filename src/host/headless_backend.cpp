// The headless backend: every hook left out, so the host pump takes its input from
// scripts and replays only and the clock runs in virtual time.
#include "headless_backend.h"

HostBackend headless_backend() {
    HostBackend b{};
    b.name = "headless";
    return b;
}
