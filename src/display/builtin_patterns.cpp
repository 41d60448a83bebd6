// The seven built-in sprite patterns, kept as pixel art with one hex digit per
// pixel (its colour number) and turned into plane tables when compiled.
#include <array>

#include "patterns.h"

namespace {
// The ball, 24 x 24: outer ring 5, body 6 and 7 lightest towards the upper right,
// highlight 15.
constexpr const char* ball_art[24] = {
    "000000000666660000000000", "000000556677776660000000", "000005566777777f66000000",
    "000056667777777ff7600000", "0005666767777777fff60000", "005666777777777777f76000",
    "055666677777777777ff6600", "0566667677777777777ff600", "055666676777777777777600",
    "556666767777777777777760", "555666666767777777777760", "555566667677777777777760",
    "555556666667677777777660", "555565666676767777777650", "055556566666676767676600",
    "055555666666767676766500", "055555565666666666665500", "005555556566666666665000",
    "000555555656566666650000", "000055555565666666500000", "000005555555555555000000",
    "000000555555555550000000", "000000000555550000000000", "000000000000000000000000",
};

// The braking ball, 32 x 32: the same disc, 31 pixels across.
constexpr const char* braking_ball_art[32] = {
    "00000000000056666660000000000000", "00000000055666677766660000000000",
    "00000005556667777777766600000000", "00000055667777777777fff660000000",
    "0000056666676777777777ff76000000", "00005666767777777777777ff7600000",
    "000556666767777777777777ff760000", "0055666676777777777777777ff66000",
    "00565666676777777777777777ff6000", "055566667677777777777777777f6600",
    "055656666767777777777777777f7600", "05556666767777777777777777777600",
    "55565666666767777777777777777660", "55556666667677777777777777777760",
    "55555666666767677777777777777760", "55556666667677777777777777777660",
    "55555656666666676777777777776660", "55555566666666767777777777777650",
    "55555556666666676767776777676650", "05555565666666767676777777766500",
    "05555555566666666667676767676500", "05555555656666666676767676765500",
    "00555555565666666666666666665000", "00555555556566666666666666655000",
    "00055555555556565666666666650000", "00005555555555656566666665500000",
    "00000555555555555656565655000000", "00000055555555556565656550000000",
    "00000005555555555555555500000000", "00000000055555555555550000000000",
    "00000000000055555550000000000000", "00000000000000000000000000000000",
};

// The lost ball: the braking ball with a burst over it; '.' keeps the disc below.
constexpr const char* burst_art[32] = {
    "................................", "e.....4.................e.......",
    ".............e......f...........", ".......4......4............f....",
    "................................", ".........f.....fe..e............",
    "..........e4........4....4......", "................4...............",
    "..f.............................", "....e.4.......4....f...f........",
    ".........f4..ae.a4e4...e4.......", ".............aaa.aa.............",
    ".....4....a.a.faaa.a.......e....", "...........eaaa.aaa.e...........",
    "..4..fe...a.aa.aaaaa4.....4.....", "...........aa.aa..aaa..fe.......",
    "e.......4ef.aa..aa4a....4.......", "..........aa4.faaaf.a...........",
    ".....4.....aa.aa.aaae.....f..4..", "............4aa.aea.4...4.e.....",
    ".....e..4....e.aa...............", "...f.....f......f...............",
    "...4...........4.....f..........", "................e...4e..........",
    ".......4................4..e....", "........e...4....4..............",
    "..f.........ef..................", "...................ef.......f...",
    ".............4..................", ".........................4......",
    ".......f........................", "................................",
};

// The small object, 16 x 16: outer ring 8, body 9 and 10, highlight 15.
constexpr const char* small_art[16] = {
    "0000099a99000000", "00089a9af99a0000", "0088a9aaaaa99000", "08899aaaaaafa900",
    "0889aaaaaaaafa00", "8899a9aaaaaaf990", "89899aaaaaaaaa80", "8899a9aaaaaa9990",
    "888999aaaaa9a980", "88999a99a9aa9880", "0888999a9a99a800", "0889899999998800",
    "0088888989898000", "0088889898880000", "0000088880000000", "0000000000000000",
};

using Recolour = std::array<uint8_t, 16>;

constexpr int hex_value(char c) {
    return c >= 'a' ? c - 'a' + 10 : c >= 'A' ? c - 'A' + 10 : c - '0';
}

// Colour c becomes to[i] where from[i] is c; all others stay.
constexpr Recolour recolour(const char* from = "", const char* to = "") {
    Recolour map{};
    for (int c = 0; c < 16; c++) map[c] = c;
    for (int i = 0; from[i] && to[i]; i++) map[hex_value(from[i])] = hex_value(to[i]);
    return map;
}

// The source table of a pattern of size n: the blue, red, green and fourth plane
// images, 8n rows of n bytes each. A '.' in the art takes the pixel of `below`.
template <int n>
constexpr std::array<uint8_t, 32 * n * n>
plane_table(const char* const* art, const char* const* below = nullptr, Recolour map = recolour()) {
    std::array<uint8_t, 32 * n * n> table{};
    for (int y = 0; y < 8 * n; y++) {
        for (int x = 0; x < 8 * n; x++) {
            char digit = art[y][x];
            if (digit == '.') digit = below[y][x];
            int colour = map[hex_value(digit)];
            for (int p = 0; p < 4; p++)
                if (colour >> p & 1) table[p * 8 * n * n + y * n + x / 8] |= 0x80 >> (x % 8);
        }
    }
    return table;
}

constexpr auto ball_table = plane_table<3>(ball_art);
constexpr auto braking_ball_table = plane_table<4>(braking_ball_art);
constexpr auto lost_ball_table = plane_table<4>(burst_art, braking_ball_art);
constexpr auto small_table = plane_table<2>(small_art);
constexpr auto medium_table = plane_table<3>(ball_art, nullptr, recolour("567", "89a"));
constexpr auto large_table = plane_table<4>(braking_ball_art, nullptr, recolour("567", "89a"));
constexpr auto hostile_table = plane_table<2>(small_art, nullptr, recolour("89a", "bcd"));
} // namespace

const PatternSource builtin_patterns[builtin_pattern_count] = {
    {3, ball_table.data()},    {4, braking_ball_table.data()}, {4, lost_ball_table.data()},
    {2, small_table.data()},   {3, medium_table.data()},       {4, large_table.data()},
    {2, hostile_table.data()},
};
