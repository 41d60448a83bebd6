// zelb in a web page: the game over the browser backend. The page puts the data files
// and the kept zelb.scr into the program's folder (web_pre.js), the title picture is
// drawn by the linked viewer code, and the game's messages reach the page as UTF-8
// through a CP932 table of the page's own.
#include <emscripten.h>

#include <sys/stat.h>

#include <cstdio>

#include "backends/web/web_backend.h"
#include "backends/web/web_title_viewer.h"
#include "cp932.h"
#include "hardware/clock.h"
#include "machine/messages.h"
#include "shell/zelb_main.h"
#include "viewer/loan_drawing.h"

extern "C" {
// The page learns that the run has ended, with its status.
void web_page_run_ended(int status);
}

// Vertical syncs so far, for the page's report at the end of a run.
extern "C" EMSCRIPTEN_KEEPALIVE double web_frame_count() {
    return static_cast<double>(machine_clock.vsync_count);
}

// Whatever the program has written so far reaches its files (a recording the player
// downloads while the game runs).
extern "C" EMSCRIPTEN_KEEPALIVE void web_flush_files() {
    std::fflush(nullptr);
}

namespace {
bool choose_page(const std::string&, HostBackend& backend, std::string&) {
    backend = web_backend();
    return true;
}
} // namespace

int main(int argc, char** argv) {
    // emscripten starts its process with every permission masked (0777), which would
    // make every file the game creates unreadable; a login shell's mask instead.
    umask(022);
    web_set_title_drawer(draw_title_into_loan);
    messages_set_converter(cp932_to_utf8);
    int status = zelb_main(argc, argv, choose_page);
    std::fflush(nullptr);
    web_page_run_ended(status);
    return status;
}
