// The game flow: the opening once, then title, chapter select, a game of chapters,
// game over with the offer to continue, the score screens, and back to the title.
#include "game_flow.h"
#include "play/chapter_state.h"

#include <string>

#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/user_chars.h"
#include "hardware/clock.h"
#include "host/trace.h"
#include "machine/game_state.h"
#include "machine/waits.h"
#include "play/chapter_loop.h"
#include "play/random.h"
#include "screens/opening.h"
#include "screens/ranking.h"
#include "screens/title_screen.h"
#include "sound/music.h"
#include "sound/sound_numbers.h"

namespace {
constexpr int16_t start_balls = 3;
constexpr int16_t latest_continue_chapter = 50;

// Drawn over the playfield that chapter play left; 1 when the player continues.
uint16_t game_over() {
    music_wait_end();
    music_select(song_game_over);
    music_start();
    music_repeat_off();
    set_text_colours(4, 4, 2);
    draw_text_scaled(176, 128, 2, "GAME OVER");
    set_text_colours(3, 3, 2);
    draw_text_scaled(80, 256, 2, "CONTINUE? (Y/N)");
    return ask_yes_no();
}

// The low 16 bits of the time of day in seconds, from the machine's clock.
uint16_t time_seed() {
    return static_cast<uint16_t>(time_of_day_seconds());
}

bool program_ends() {
    return game.balls_left == -1 || game.balls_left == -3;
}

// A game from its start to its end, continues included: the chapters one after
// another until the balls run out, the score screens, and a continued game again.
// The trace (--trace) notes where each game and chapter begins and where a game
// ends, for the people who make chapters and for the tests of the flow.
void play_games() {
    uint16_t continue_request;
    do {
        continue_request = 0;
        clear_pages();
        const uint16_t seed = time_seed();
        random_seed(seed);
        trace_note("game seed " + std::to_string(seed));
        game.score = 0;
        game.balls_left = start_balls;
        do {
            palette_black();
            trace_note("chapter " + std::to_string(game.chapter) + " score " +
                       std::to_string(game.score) + " balls " + std::to_string(game.balls_left));
            play_chapter();
            if (game.balls_left == 0) {
                trace_note("game over");
                if (game_over() == 1) continue_request = 1;
            }
            fade_out(game_palette);
            clear_pages();
            if (game.chapter > chapter_count) game.chapter = 0;
        } while (game.balls_left > 0);
        if (!program_ends()) {
            trace_note("scores score " + std::to_string(game.score) + " chapter " +
                       std::to_string(game.chapter));
            after_game_scores();
            if (game.chapter >= 51) game.chapter = latest_continue_chapter;
        }
        music_stop();
    } while (continue_request == 1);
}
} // namespace

void game_flow(int16_t start_chapter) {
    if (start_chapter > 0) {
        // A chapter maker's start: no opening (so the characters it would have
        // used go back at once) and no title before the first game.
        restore_user_chars();
        game.chapter = start_chapter;
        play_games();
        clear_pages();
        if (program_ends()) return;
    } else {
        play_opening();
        restore_user_chars();
    }
    for (;;) {
        game.score = 0;
        game.chapter = 1;
        if (title_screen() == 1) {
            game.balls_left = -1;
        } else {
            game.chapter = select_chapter();
            fade_out(title_palette);
            if (game.chapter == 0) game.balls_left = -1;
        }
        if (!program_ends()) play_games();
        clear_pages();
        if (program_ends()) return;
    }
}
