// The objects of a chapter: placement at set-up, breaking and splitting, merging,
// the sparks of the expired time, the chapter clear with its bonuses, the lost
// ball, and how every body is drawn with its pattern.
#pragma once
#include <cstdint>

// Placement gives up after this many tries for one slot: the chapter file then
// leaves no free place and is broken.
constexpr int32_t placement_tries = 1000000;
// Where placement draws an object's centre, bounds included.
constexpr int16_t place_left = 31, place_right = 608, place_top = 47, place_bottom = 366;

// The pattern position (in pattern_handles) that shows a body of this kind.
int16_t ball_pattern(int16_t kind);
int16_t object_pattern(int16_t kind);
// Draws the body in a slot at its place with its pattern; restore_body erases it.
void draw_body(int16_t slot);
void restore_body(int16_t slot);

void place_objects();
// Once the time is up (time_left below 0), the slots above 15 + time_left / 50 are sparks.
bool spark_slot(int16_t slot);
void spark_step(int16_t slot);
void break_object(int16_t slot);
void merge_objects(int16_t slot, int16_t partner);
void clear_chapter();
// The end of a chapter whose ball is lost: the final picture, the lost ball, tune 4.
void ball_lost();

// Tunes start as select, start and repeat off (once) or on (looping).
void tune_once(int16_t tune);
void tune_looping(int16_t tune);
