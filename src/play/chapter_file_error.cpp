// A broken chapter file ends the program from inside chapter play. The hooks, the
// sound timer, graphics mode and the BIOS flag are put back in shutdown order
// before the message, so the program never ends with them still in place.
#include "chapter_file_error.h"

#include <cstdio>

#include "display/graphics.h"
#include "machine/frame_counter.h"
#include "platform/host.h"
#include "sound/music.h"

const char chapter_file_error_message[] = "ZELB.DAT \x83\x47\x83\x89\x81\x5b\n\r";

void chapter_file_error() {
    frame_hooks_remove();
    sound_shutdown();
    graphics_off();
    bios_flag_restore();
    for (const char* c = chapter_file_error_message; *c; c++) std::fputc(*c, stdout);
    std::fflush(stdout);
    host_exit(1);
}
