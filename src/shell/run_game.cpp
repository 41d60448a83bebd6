// The game from its options to its exit code: start-up, the game flow, shutdown.
// Every ending of a run (the window closed, the end of a script) passes through the
// same shutdown; a fatal start-up failure has already undone its own steps.
#include <string>
#include <vector>

#include "game_flow.h"
#include "platform/run_end.h"
#include "startup.h"
#include "zelb_main.h"

int run_game(const std::vector<std::string>& game_args) {
    if (start_up(game_args) != 0) return 1;
    int status = 0;
    try {
        game_flow();
    } catch (const RunEnd& end) {
        status = end.status;
    }
    shut_down();
    return status;
}
