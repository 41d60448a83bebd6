// zelb in a web page: the game over the browser backend. The page packs the data files
// into /pack and mounts its lasting storage as the program's folder; they are put
// beside the program there, and the title picture is drawn by the linked viewer code.
#include <emscripten.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_child_program.h"
#include "shell/zelb_main.h"
#include "viewer/loan_drawing.h"

extern "C" {
// The page learns that the run has ended, with its status.
void web_page_run_ended(int status);
}

namespace fs = std::filesystem;

namespace {
// The packed data files (a new build's) over whatever the storage kept of older ones.
bool place_data_files(const std::string& program_path) {
    const fs::path folder = fs::path(program_path).parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& e : fs::directory_iterator("/pack", ec)) {
        fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing,
                      ec);
        if (ec) {
            std::fprintf(stderr, "zelb: %s cannot be put in place: %s\n",
                         e.path().filename().c_str(), ec.message().c_str());
            return false;
        }
    }
    return !ec;
}
} // namespace

// Vertical syncs so far, for the page's report at the end of a run.
extern "C" EMSCRIPTEN_KEEPALIVE double web_frame_count() {
    return static_cast<double>(machine_clock.vsync_count);
}

// Whatever the program has written so far reaches its files (a recording the player
// downloads while the game runs).
extern "C" EMSCRIPTEN_KEEPALIVE void web_flush_files() {
    std::fflush(nullptr);
}

int main(int argc, char** argv) {
    // emscripten starts its process with every permission masked (0777), which would
    // make every file the game creates unreadable; a login shell's mask instead.
    umask(022);
    int status = 2;
    if (argc > 0 && place_data_files(argv[0])) {
        web_set_picture_drawer(draw_title_into_loan);
        status = zelb_main(argc, argv, web_backend());
    }
    std::fflush(nullptr);
    web_page_run_ended(status);
    return status;
}
