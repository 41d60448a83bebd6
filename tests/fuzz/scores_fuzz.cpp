// The score file: the input as zelb.scr, read, shown as the ranking with a line
// picked out, then written back and read again.
#include "display/graphics.h"
#include "fuzz_machine.h"
#include "screens/high_scores.h"
#include "screens/ranking.h"
#include "sound/sound_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_play_machine_start();
    fuzz_file("zelb.scr", data, size);
    load_scores();
    draw_to_page(0);
    draw_ranking(3);
    char line[41];
    for (const ScoreEntry& e : high_scores) format_score_line(e, line);
    save_scores();
    load_scores();
    sound_shutdown();
    return 0;
}
