// The game's sound effects and songs by the numbers it plays them with: their places
// in zelb.efs and zelb.bgm, which hold the same list in their comments.
#pragma once
#include <cstdint>

// Effects (effect_start).
constexpr int16_t effect_push = 1;          // the ball pushes an object
constexpr int16_t effect_ball_bounce = 2;   // the ball bounces off a wall or the border
constexpr int16_t effect_object_knock = 3;  // two objects bump, or an object bounces
constexpr int16_t effect_removed = 4;       // an object removed, a left ball paid
constexpr int16_t effect_split = 5;         // an object splits
constexpr int16_t effect_merge = 6;         // two objects merge
constexpr int16_t effect_ball_lost = 7;     // the ball is lost
constexpr int16_t effect_turns_hostile = 8; // a piece turns hostile
constexpr int16_t effect_chime = 9;         // the quit prompt, a start, the bonus's end

// Songs (music_select and the chapter's tune_once and tune_looping).
constexpr int16_t song_name_entry = 1;
constexpr int16_t song_chapter_start = 2;
constexpr int16_t song_chapter_clear = 3;
constexpr int16_t song_ball_lost = 4;
constexpr int16_t song_game_over = 5;
constexpr int16_t song_time_up = 6;
constexpr int16_t song_no_hit_clear = 7;
constexpr int16_t song_chapter_select = 8;
constexpr int16_t song_opening = 9;
