// A broken chapter file ends the program from inside chapter play. Everything that
// start-up changed is put back in shutdown order before the message (hooks, sound
// timer, function-key row, graphics mode, BIOS flag, the user's text screen and
// hidden page), so the program never ends with the hooks in place and the user's
// terminal is left as it was found. The message goes to the console and the
// terminal character by character; the line after it tells a modder where to look.
#include "chapter_file_error.h"

#include <cstdio>

#include "display/graphics.h"
#include "machine/console.h"
#include "machine/frame_counter.h"
#include "machine/messages.h"
#include "machine/text_screen.h"
#include "machine/waits.h"
#include "platform/run_end.h"
#include "sound/music.h"

const char chapter_file_error_message[] = "ZELB.DAT \x83\x47\x83\x89\x81\x5b\n\r";

void chapter_file_error(const std::string& detail) {
    frame_hooks_remove();
    sound_shutdown();
    console_write("\x1b[>1l");
    console_write("\x1b[2J");
    graphics_off();
    bios_flag_restore();
    text_screen_restore();
    back_page_restore();
    message_print(chapter_file_error_message);
    std::fflush(stdout);
    std::fprintf(stderr, "zelb: %s\n", detail.c_str());
    console_write("\x1b[>5l");
    flush_keys();
    end_run(1);
}
