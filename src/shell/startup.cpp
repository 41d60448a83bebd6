// Start-up in the game's order, each fatal failure with its message and its own
// undo list, and the shutdown that puts the machine and the user's screens back.
#include "startup.h"

#include "command_line.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/patterns.h"
#include "display/user_chars.h"
#include "host/files/program_dir.h"
#include "machine/console.h"
#include "machine/data_files.h"
#include "machine/frame_counter.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/messages.h"
#include "machine/run_end_report.h"
#include "machine/text_screen.h"
#include "machine/waits.h"
#include "play/chapter_file.h"
#include "screens/high_scores.h"
#include "shell_messages.h"
#include "sound/effects.h"
#include "sound/music.h"
#include "sound/sound_system.h"

namespace {
// For failures the game can run without: the message stays up for the wait, since the console
// clear near the end of start_up would wipe it, and start-up then goes on.
void warning(const char* message) {
    message_print(message);
    wait_frames(60);
}

} // namespace

// Each fatal branch undoes by hand the steps done before it, so a step added here needs its undo
// in the branches below it. Hooks, console modes and graphics come after the last fatal check, so
// no branch has to undo them.
int start_up(const std::vector<std::string>& args) {
    parse_game_options(args);
    if (text_screen_save() != 0) warning(message_text_screen_not_saved);
    // Has to precede the first data_file_path call, because those paths are built from this
    // directory.
    find_program_directory(program_path_found(args.empty() ? std::string() : args[0]));
    if (alloc_font(1) != 0) {
        message_print(message_no_memory);
        text_screen_restore();
        return 1;
    }
    if (load_font(data_file_path(file_font)) == -1) {
        message_print(message_font_not_found);
        text_screen_restore();
        return 1;
    }
    if (sound_init(6144) != 0) {
        message_print(message_no_memory);
        text_screen_restore();
        sound_shutdown();
        return 1;
    }
    if (music_load(data_file_path(file_music), 120, 0) != 0) {
        message_print(message_music_not_found);
        text_screen_restore();
        sound_shutdown();
        return 1;
    }
    if (effects_load(data_file_path(file_effects)) != 0) {
        message_print(message_effects_not_found);
        sound_shutdown();
        text_screen_restore();
        return 1;
    }
    // Reads the font file a second time, now for the user-defined characters.
    if (load_user_chars(data_file_path(file_font)) != 0) {
        message_print(message_user_chars_not_read);
        message_print(message_perhaps_memory_short);
        sound_shutdown();
        text_screen_restore();
        return 1;
    }
    // The high scores report their own problems and never stop the start.
    load_scores();
    if (back_page_save() != 0) warning(message_back_page_not_saved);
    if (register_builtin_patterns() != 0) {
        message_print(message_no_memory);
        back_page_restore();
        restore_user_chars();
        sound_shutdown();
        text_screen_restore();
        return 1;
    }
    sound_enable(game.sound_off == 1 ? 0 : 3);
    // With /J the flag is already 1 and the result is ignored, so it stays on whatever detection
    // finds; without /J only a result of 1 turns it on.
    if (game.joystick_in_use == 1)
        joystick_detect();
    else if (joystick_detect() == 1)
        game.joystick_in_use = 1;
    bios_flag_set();
    frame_hooks_install();
    frame_ticks_set(0);
    console_write("\x1b[>1h");
    console_write("\x1b[>5h");
    console_write("\x1b[2J");
    graphics_on();
    clear_pages();
    return 0;
}

// Leaves the ">5h" console mode set: shut_down and the message ending in run_game send ">5l"
// themselves, after their last text.
void restore_machine() {
    frame_hooks_remove();
    sound_shutdown();
    console_write("\x1b[>1l");
    // Clearing after text_screen_restore would wipe the text just put back.
    console_write("\x1b[2J");
    graphics_off();
    bios_flag_restore();
    text_screen_restore();
    back_page_restore();
}

void shut_down() {
    restore_machine();
    // Reported, not thrown, so run_game still returns its own status.
    if (game.balls_left == -3)
        run_end_report(RunEnd{0, message_chapter_data_not_found, chapter_file_note()});
    std::string banner = "\x1b[m\r\nZELBORAT ver1.23";
    banner += banner_credits_first;
    banner += "\r\n\x1b[33m";
    banner += banner_credits_second;
    banner += "\r\n\x1b[m";
    message_print(banner.c_str());
    console_write("\x1b[>5l");
    flush_keys();
}
