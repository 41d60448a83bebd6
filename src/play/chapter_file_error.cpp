// A broken chapter file ends the program from inside chapter play: the run ends
// with status 1 through the one path every ending takes, which puts everything that
// start-up changed back in shutdown order before the message is printed, then the
// line that tells a modder where to look.
#include "chapter_file_error.h"

#include "host/run_end.h"

const char chapter_file_error_message[] = "ZELB.DAT \x83\x47\x83\x89\x81\x5b\n\r";

void chapter_file_error(const std::string& detail) {
    run_end_throw(1, chapter_file_error_message, detail);
}
