// The seven built-in sprite patterns, kept as pixel art with one hex digit per
// pixel (its colour number) and turned into plane tables when compiled.
#include <array>

#include "patterns.h"

namespace {
// The ball, 24 x 24: outer ring 5, body 6 and 7 lightest towards the upper right,
// highlight 15.
constexpr const char* ball_art[24] = {
    "000000000555550000000000", "000000555556555550000000", "000005566767677755000000",
    "0005566677777777ff550000", "0005566767777777fff50000", "0056667777777777ffff5000",
    "05566767777777777fff5500", "056676767777777777777500", "055656676777777777776500",
    "556666767777777777777550", "555666676777777777776550", "556566767777777777777650",
    "555656676767677777776550", "556566767677777777777550", "055656566767676777676500",
    "056566667676777677767500", "055556565666666767665500", "005565666676767676665000",
    "000555565656666666650000", "000555656565666666550000", "000005555556565655000000",
    "000000555555555550000000", "000000000555550000000000", "000000000000000000000000",
};

// The braking ball, 32 x 32: the same disc, 31 pixels across.
constexpr const char* braking_ball_art[32] = {
    "00000000000055555550000000000000", "00000000055555555555550000000000",
    "00000005555567676765555500000000", "00000055566676777777775550000000",
    "0000055566676777777777ff55000000", "0000556666777777777777fff5500000",
    "0005566667677777777777ffff550000", "0055567677777777777777fffff55000",
    "00555667676767777777777ffff55000", "05566676767777777777777777775500",
    "05565666676777777777777777775500", "05556676777777777777777777775500",
    "55565666676767777777777777776550", "55656676767777777777777777777550",
    "55565656676767777777777777776550", "55656666767677777777777777777550",
    "55565656666767676777777777776550", "55656566667676777777777777767550",
    "55555656666667676767777777666550", "05556566767676767777777777765500",
    "05555556566666676767676767665500", "05556565666666767676767676665500",
    "00555656565666666767676766655000", "00555565666666667676767676555000",
    "00055555565656565666666666550000", "00005565656565666666666665500000",
    "00000555565656565656565555000000", "00000055556565656665665550000000",
    "00000005555555565555555500000000", "00000000055555555555550000000000",
    "00000000000055555550000000000000", "00000000000000000000000000000000",
};

// The lost ball: the braking ball with a burst over it; '.' keeps the disc below.
constexpr const char* burst_art[32] = {
    "................................", ".......f........................",
    ".................e.e............", "......ee........................",
    "...........4..4...4.............", "...............ff...........f...",
    "...........f.....4..............", "................4.....f.f.......",
    "..................a.............", "e..............ae..e..e.........",
    "............a4..e...............", "....f....a...af4eaa..eef.......f",
    "..........e.4fa......ef.........", ".......f.e.faa.e4.e.a.4..4....f.",
    "..f..f..f.4..aaaa4........44....", ".......4..eaaaaaaaea...e........",
    "...4e...e..f.aaa44a.4.4.........", "..........e.4.4f.e..a...........",
    "........a4.44.aa44..............", "..f4.....a...e.4..a4............",
    "..............f4..a.............", "4................e.4............",
    "e...................4...........", "....e................f..........",
    "......4.....a.......e..f.....e..", "............................e...",
    "..4..............e........e.....", "................................",
    "................................", "..............f.................",
    "................................", "................................",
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
