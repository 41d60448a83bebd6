// One reset of the display, sound and play states, in the order the layers stand.
#include "game_reset.h"

#include "chapter_file.h"
#include "chapter_state.h"
#include "display/display_state.h"
#include "random.h"
#include "sound/music.h"
#include "sound/sound_system.h"

void game_reset() {
    display_reset();
    sound_reset();
    random_seed(1); // the generator's state at program start
    chapter_state_reset();
    chapter_file_reset();
}
