// The game from its options to its exit code. NOT YET BUILT: start-up, the game
// flow and shutdown arrive with their own work; until then zelb sets the machine
// up, shows the blank graphics screen and ends on any key.
#include <string>
#include <vector>

#include "command_line.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/waits.h"
#include "platform/graphics_memory.h"
#include "platform/text_memory.h"
#include "zelb_main.h"

int run_game(const std::vector<std::string>& game_args) {
    parse_game_options(game_args);
    find_program_directory(game_args.empty() ? std::string() : game_args[0]);
    if (game.joystick_in_use == 1)
        joystick_detect();
    else if (joystick_detect() == 1)
        game.joystick_in_use = 1;
    bios_flag_set();
    frame_hooks_install();
    frame_ticks_set(0);
    text_memory.function_row_visible = false; // as start-up hides them
    text_memory.cursor_visible = false;
    gfx_set_analog_mode(true);
    gfx_set_display(true);
    read_key();
    frame_hooks_remove();
    gfx_set_display(false);
    bios_flag_restore();
    flush_keys();
    return 0;
}
