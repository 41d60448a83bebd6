// The game's message goes through the message printer (console and terminal); the
// detail comes after it on standard error, so the two never interleave.
#include "run_end_report.h"

#include <cstdio>

#include "messages.h"

void run_end_report(const RunEnd& end) {
    if (end.message) message_print(end.message);
    std::fflush(stdout);
    if (!end.detail.empty()) std::fprintf(stderr, "zelb: %s\n", end.detail.c_str());
}
