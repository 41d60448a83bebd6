// A broken chapter file ends the program from inside chapter play. The hooks, the
// sound timer, graphics mode and the BIOS flag are put back in shutdown order
// before the message, so the program never ends with them still in place. The
// message goes to the console and the terminal character by character.
#include "chapter_file_error.h"

#include "display/graphics.h"
#include "machine/frame_counter.h"
#include "machine/messages.h"
#include "platform/run_end.h"
#include "sound/music.h"
#include "sound/sound_system.h"

const char chapter_file_error_message[] = "ZELB.DAT \x83\x47\x83\x89\x81\x5b\n\r";

void chapter_file_error() {
    frame_hooks_remove();
    sound_shutdown();
    graphics_off();
    bios_flag_restore();
    message_print(chapter_file_error_message);
    end_run(1);
}
