// The game from its options to its exit code: start-up, the game flow, shutdown.
// Every ending of a run passes through here: the window closed or a script's end
// takes the whole shutdown; an ending with the game's message (a broken chapter
// file) puts the machine back, prints the message and ends with its status.
#include <string>
#include <vector>

#include "game_flow.h"
#include "machine/console.h"
#include "machine/run_end_report.h"
#include "machine/waits.h"
#include "startup.h"
#include "zelb_main.h"

int run_game(const std::vector<std::string>& game_args, int start_chapter) {
    int status = 0;
    try {
        if (start_up(game_args) != 0) return 1;
        game_flow(static_cast<int16_t>(start_chapter));
    } catch (const RunEnd& end) {
        if (end.message) {
            restore_machine();
            run_end_report(end);
            console_write("\x1b[>5l");
            flush_keys();
            return end.status;
        }
        status = end.status;
    }
    shut_down();
    return status;
}
