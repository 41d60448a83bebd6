// Sprite patterns: square multicolour pictures with colour 0 transparent, drawn
// over the drawing page and erased by copying the background back from page 1.
#pragma once
#include <cstdint>

constexpr int max_patterns = 256;
constexpr int bounce_buffer_bytes = 34816;

// Registers a pattern of 8n x 8n pixels from its source table of 32n^2 bytes (four
// plane images blue, red, green, fourth; 8n rows of n bytes each). The new handle,
// or -1 when nothing could be registered.
int16_t register_pattern(int16_t size, const uint8_t* table);
// Draws the pattern with its top-left corner at (x, y); colour 0 leaves the page.
void draw_pattern(int16_t x, int16_t y, int16_t handle);
// Copies the footprint of a pattern drawn at (x, y) from page 1 to page 0; the
// drawing page is 0 afterwards.
void restore_background(int16_t x, int16_t y, int16_t handle);

#include "display_state.h" // builtin_pattern_count and pattern_handles

// The seven built-in patterns, in the order the game registers them.
enum BuiltinPattern : int16_t {
    pattern_ball = 0,
    pattern_braking_ball = 1,
    pattern_lost_ball = 2,
    pattern_small = 3,
    pattern_medium = 4,
    pattern_large = 5,
    pattern_hostile = 6,
};
struct PatternSource {
    int16_t size;         // n: 2, 3 or 4
    const uint8_t* table; // 32n^2 bytes
};
extern const PatternSource builtin_patterns[builtin_pattern_count];

// Registers the seven built-in patterns in order into pattern_handles. 0 when every
// handle is valid, -1 when any registration failed.
int16_t register_builtin_patterns();
