// The ranking screen of the ten best games, the name entry typed from the key
// buffer, the insertion of a new entry and the sequence after a game.
#include "ranking.h"

#include <cstdio>
#include <cstring>

#include "credits.h"
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "hardware/clock.h"
#include "high_scores.h"
#include "machine/game_state.h"
#include "machine/keys.h"
#include "machine/waits.h"
#include "play/status_line.h"
#include "sound/music.h"
#include "sound/sound_numbers.h"

namespace {

const char ranking_title[] = "       ZELBORAT HIGH SCORE RANKING      ";
const char ranking_header[] = "RANK SCORE       NAME         DATE TIME";
const char ranking_rule[] = "----------------------------------------";
const char* const ordinal_labels[score_entries] = {" 1ST", " 2ND", " 3RD", " 4TH", " 5TH",
                                                   " 6TH", " 7TH", " 8TH", " 9TH", "10TH"};

constexpr int name_length = 12;
constexpr int name_column = 21, name_row = 22;

// A score in tens as the screen shows it: five digits and the trailing "0".
void score_text(uint16_t score, char* out) {
    format_field(score, 5, out);
    out[5] = '0';
    out[6] = '\0';
}

void your_score_line() {
    char text[7];
    score_text(game.score, text);
    draw_text_16(9, 20, "YOUR SCORE IS");
    draw_text_16(23, 20, text);
}

} // namespace

void draw_ranking(int16_t highlight) {
    const int16_t m = highlight == -1 ? 2 : 0;
    set_text_colours(3, 3, 1);
    draw_text_16(0, 0, ranking_title);
    set_text_colours(7, 7, 2);
    draw_text_16(0, 0, ranking_title);
    set_text_colours(3, 3, 1);
    draw_text_16(0, 24, credits_line);
    set_text_colours(7, 7, 2);
    draw_text_16(0, 24, credits_line);

    // "TOP 10" lit from the upper left: a colour-7 edge, a colour-8 shadow, the face.
    set_text_colours(7, 7, m);
    draw_text_scaled(223, 48, 2, "TOP 10");
    draw_text_scaled(224, 47, 2, "TOP 10");
    set_text_colours(8, 8, m);
    draw_text_scaled(225, 48, 2, "TOP 10");
    draw_text_scaled(224, 49, 2, "TOP 10");
    set_text_colours(15, 15, m);
    draw_text_scaled(224, 48, 2, "TOP 10");

    set_text_colours(8, 8, m);
    draw_text_16(0, 6, ranking_header);
    draw_text_8(28, 6, "cpt.");
    draw_text_16(0, 7, ranking_rule);
    draw_text_16(0, 18, ranking_rule);

    for (int16_t i = 0; i < score_entries; i++) {
        const ScoreEntry& e = high_scores[i];
        const int16_t c = i == highlight ? 7 : i % 2 == 0 ? 10 : 9;
        const int16_t row = static_cast<int16_t>(8 + i);
        char score[7], chapter[3];
        score_text(e.score, score);
        format_field(e.chapter, 2, chapter);
        set_text_colours(c, c, m);
        draw_text_16(0, row, ordinal_labels[i]);
        draw_text_8(23, row, "PTS");
        draw_text_16(5, row, score);
        draw_text_16(14, row, chapter);
        draw_text_16(17, row, e.name);
        draw_text_8(60, row, e.date);
        draw_text_8(70, row, e.time);
    }
}

void enter_name(char* name) {
    std::memset(name, ' ', name_length);
    name[name_length] = '\0';
    int n = 0;
    set_text_colours(4, 5, 2);
    your_score_line();
    set_text_colours(7, 4, 0);
    draw_text_16(5, name_row, "INPUT YOUR NAME:");
    for (;;) {
        set_text_colours(3, 5, 0);
        const int16_t cursor = static_cast<int16_t>(name_column + n);
        draw_text_16(cursor, name_row, "*");
        // The run-time's character is signed: kana and the other codes from 128 on
        // are below the blank and never taken.
        int8_t c = static_cast<int8_t>(read_key_char());
        draw_text_16(cursor, name_row, " ");
        if (c >= 'a' && c <= 'z') c = static_cast<int8_t>(c - 'a' + 'A');
        if (c >= ' ' && c <= 'Z' && n < name_length) name[n++] = c;
        if (c == 8 && n > 0) name[--n] = ' ';
        if (c == 13) return;
        set_text_colours(7, 7, 0);
        draw_text_16(name_column, name_row, name);
    }
}

int16_t enter_high_score() {
    char name[name_length + 1];
    enter_name(name);
    int16_t i = 0;
    for (; i < score_entries; i++) {
        if (high_scores[i].score >= game.score) continue;
        // Among equal scores the older entries stay above the new one.
        for (int k = score_entries - 1; k > i; k--) high_scores[k] = high_scores[k - 1];
        ScoreEntry& e = high_scores[i];
        e.score = game.score;
        e.chapter = game.chapter;
        std::memcpy(e.name, name, sizeof e.name);
        const TimeOfDay now = time_of_day();
        // Two digits each: the year's last two, month, day, hour, minute, second.
        auto two = [](int v) { return static_cast<unsigned>(v) % 100u; };
        std::snprintf(e.date, sizeof e.date, "%02u/%02u/%02u", two(now.year), two(now.month),
                      two(now.day));
        std::snprintf(e.time, sizeof e.time, "%02u:%02u:%02u", two(now.hour), two(now.minute),
                      two(now.second));
        break;
    }
    save_scores();
    return i;
}

void after_game_scores() {
    fade_in(title_palette);
    draw_to_page(0);
    show_page(1);
    draw_ranking(-1);
    show_page(0);
    if (game.score > high_scores[score_entries - 1].score) {
        music_select(song_name_entry);
        music_start();
        music_repeat_on();
        const int16_t i = enter_high_score();
        draw_ranking(i);
    } else {
        set_text_colours(1, 3, 0);
        your_score_line();
    }
    // Row 22 comes back from page 1, blank here: the name entry line goes.
    erase_small_row(0, name_row, 40);
    wait_frames(100);
    fade_out(title_palette);
}
