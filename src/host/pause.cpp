// The host's pause: its state, its two stderr lines, the "PAUSED" label and the keys
// help drawn in the character generator's half-width glyphs over the picture.
#include "pause.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "hardware/chargen.h"
#include "hardware/graphics_memory.h"
#include "hardware/scan_codes.h"
#include "host/input/host_keys.h"
#include "host/input/key_map.h"
#include "trace.h"

// Keeps the one shared pause state and draws the boxes that are shown over a held picture.
// pause_begin notes the frame and the real time, and pause_end hands back the real nanoseconds
// since then; each does nothing if the state is already the one asked for. The keys help goes
// through the same pair and remembers whether it started the pause itself. The drawing functions
// write straight into the caller's screen-sized buffer and leave the pause state alone.
PauseState pause_state;

void pause_reset() {
    // Drops a running pause silently: unlike pause_end, this prints no line and gives back no
    // span.
    pause_state = PauseState{};
}

void pause_begin(uint64_t frame, uint64_t real_now_ns, const char* why) {
    // A second begin keeps the first frame and start time, so the span still counts from when the
    // picture was first held.
    if (pause_state.paused) return;
    pause_state.paused = true;
    pause_state.frame = frame;
    pause_state.since_real_ns = real_now_ns;
    trace_flush(); // the trace file ends at the frame held, for as long as the pause lasts
    std::fprintf(stderr, "zelb: paused at frame %llu (%s)\n",
                 static_cast<unsigned long long>(frame), why);
}

uint64_t pause_end(uint64_t frame, uint64_t real_now_ns) {
    if (!pause_state.paused) return 0;
    pause_state.paused = false;
    // Ending the pause by any route also closes the help, so it cannot stay marked open while the
    // machine runs.
    pause_state.help = pause_state.help_paused = false;
    // The times are unsigned, so a reading earlier than the start would wrap to a huge span; it
    // counts as 0 instead.
    uint64_t span =
        real_now_ns > pause_state.since_real_ns ? real_now_ns - pause_state.since_real_ns : 0;
    std::fprintf(stderr, "zelb: resumed at frame %llu after %.1f s\n",
                 static_cast<unsigned long long>(frame), static_cast<double>(span) / 1e9);
    return span;
}

void draw_label_box(uint32_t* rgb, const std::vector<LabelLine>& lines) {
    constexpr int pad = 8, gap = 4;
    // Each line adds its own gap below, so one gap is taken off in advance for the last line.
    // "PAUSED" at scale 2 over a 16-letter line at scale 1 gives 12 + 36 + 20 = 68 dots high and
    // 128 + 16 = 144 wide.
    int box_w = 0, box_h = 2 * pad - gap;
    for (const auto& l : lines) {
        box_w = std::max(box_w, static_cast<int>(l.text.size()) * 8 * l.scale);
        box_h += 16 * l.scale + gap;
    }
    // The limits keep the fill below inside the buffer; text that no longer fits is cut dot by dot
    // further down.
    box_w = std::min(box_w + 2 * pad, screen_width);
    box_h = std::min(box_h, screen_height);
    const int x0 = (screen_width - box_w) / 2, y0 = (screen_height - box_h) / 2;
    for (int y = 0; y < box_h; y++)
        for (int x = 0; x < box_w; x++) {
            bool border = x == 0 || y == 0 || x == box_w - 1 || y == box_h - 1;
            rgb[(y0 + y) * screen_width + x0 + x] = border ? 0xFFFFFF : 0x000000;
        }
    if (!chargen.loaded) return; // the box alone still says that the picture is held
    int top = y0 + pad;
    for (const auto& l : lines) {
        const int s = l.scale, width = static_cast<int>(l.text.size()) * 8 * s;
        // Centred on the screen by its own width, not the box's, so a line of 90 letters at scale
        // 1 starts at -40 and relies on the clipping below.
        const int left = (screen_width - width) / 2;
        for (size_t i = 0; i < l.text.size(); i++) {
            // Without the cast a byte above 127 could be a negative index where char is signed.
            const uint8_t* glyph = chargen.half[static_cast<uint8_t>(l.text[i])];
            for (int row = 0; row < 16 * s; row++)
                for (int col = 0; col < 8 * s; col++) {
                    int x = left + static_cast<int>(i) * 8 * s + col, y = top + row;
                    // Keeps the border whole and stops long text from running into neighbouring
                    // rows or past the buffer. The top needs no test, since text starts 8 dots
                    // below it.
                    if (x <= x0 || x >= x0 + box_w - 1 || y >= y0 + box_h - 1) continue;
                    // Each glyph dot becomes an s by s square, leftmost dot in the high bit: at
                    // scale 2, columns 0 and 1 both test 0x80, columns 2 and 3 test 0x40.
                    if (glyph[row / s] & (0x80 >> (col / s))) rgb[y * screen_width + x] = 0xFFFFFF;
                }
        }
        top += 16 * s + gap;
    }
}

std::vector<LabelLine> pause_label_lines() {
    std::vector<LabelLine> lines{{"PAUSED", 2}};
    std::string key = first_pause_input_name(input_map);
    if (!key.empty()) lines.push_back({"press " + key + " to go on", 1});
    return lines;
}

void pause_draw_label(uint32_t* rgb) {
    draw_label_box(rgb, pause_label_lines());
}

namespace {
// Text in the character generator's half-width glyphs, one dot a dot, at (x, y).
void draw_glyphs(uint32_t* rgb, int x, int y, const std::string& text) {
    // Nothing is clipped here, so the caller must place the text wholly on the screen.
    if (!chargen.loaded) return;
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* glyph = chargen.half[static_cast<uint8_t>(text[i])];
        for (int row = 0; row < 16; row++)
            for (int col = 0; col < 8; col++)
                if (glyph[row] & (0x80 >> col))
                    rgb[(y + row) * screen_width + x + static_cast<int>(i) * 8 + col] = 0xFFFFFF;
    }
}

// A black box with a white border, w x h dots, centred; its top left corner.
void draw_box(uint32_t* rgb, int w, int h, int& x0, int& y0) {
    // The size is not limited as in draw_label_box: w and h must fit the screen, or the corner
    // goes negative.
    x0 = (screen_width - w) / 2;
    y0 = (screen_height - h) / 2;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            rgb[(y0 + y) * screen_width + x0 + x] = border ? 0xFFFFFF : 0x000000;
        }
}

// The host keys the map gives any of these game keys from, in the host's table order.
std::string host_keys_for(const InputMap& map, std::initializer_list<uint8_t> scans) {
    std::string names;
    for (size_t i = 0; i < host_key_count; i++) {
        const HostKey& k = host_keys[i];
        // The host's table may hold codes beyond the map's arrays, so this test must come before
        // the lookup.
        if (k.sdl_scancode >= host_scancode_count) continue;
        for (uint8_t scan : scans)
            if (map.scan_of[k.sdl_scancode] == scan) {
                if (names.find(std::string(k.name)) == std::string::npos)
                    names += (names.empty() ? "" : ", ") + std::string(k.name);
                // The map holds one game key for a host key, so after a match the rest of the list
                // has nothing to add.
                break;
            }
    }
    return names.empty() ? "(none)" : names;
}

std::string pause_keys_of(const InputMap& map) {
    std::string names;
    for (size_t i = 0; i < host_key_count; i++) {
        const HostKey& k = host_keys[i];
        if (k.sdl_scancode < host_scancode_count && map.pauses[k.sdl_scancode])
            names += (names.empty() ? "" : ", ") + std::string(k.name);
    }
    return names.empty() ? "(none)" : names;
}

// 76 letters of 8 dots and 8 dots of padding on both sides make 624 of the screen's 640 dots.
constexpr size_t help_columns = 76; // inside the box, in the 80 of the screen
} // namespace

std::vector<std::string> keys_help_lines(const InputMap& map) {
    auto row = [](const char* what, const std::string& keys) {
        // Keys start at column 18: "Up" gets 16 spaces. The subtraction is unsigned, so a label
        // must not be longer than 18 letters.
        std::string line =
            std::string(what) + std::string(18 - std::string(what).size(), ' ') + keys;
        // A long row keeps 73 letters and gains three dots, exactly 76, which keeps the unclipped
        // drawing inside the box.
        if (line.size() > help_columns) line = line.substr(0, help_columns - 3) + "...";
        return line;
    };
    // The game and pause rows follow the map passed in, while F1, F12 and Alt+Enter are fixed
    // text.
    std::vector<std::string> lines = {
        "KEYS (F1 or the controller's Back closes this)",
        "",
        row("Up", host_keys_for(map, {key::up, key::kp8})),
        row("Down", host_keys_for(map, {key::down, key::kp2})),
        row("Left", host_keys_for(map, {key::left, key::kp4})),
        row("Right", host_keys_for(map, {key::right, key::kp6})),
        row("Brake (fire)", host_keys_for(map, {key::space, key::kp5})),
        row("Quit", host_keys_for(map, {key::q}) + ", then yes " + host_keys_for(map, {key::y}) +
                        " / no " + host_keys_for(map, {key::n})),
        row("Hide the game", host_keys_for(map, {key::esc, key::ret})),
        "",
        row("Pause",
            pause_keys_of(map) + (map.pause_inputs.empty() ? "" : " (and the controller)")),
        row("This help", "F1"),
        row("Screenshot", "F12"),
        row("Fullscreen", "Alt+Enter"),
    };
    return lines;
}

void pause_help_toggle(uint64_t frame, uint64_t real_now_ns) {
    if (pause_state.help) {
        pause_state.help = false;
        if (pause_state.help_paused) pause_end(frame, real_now_ns);
        pause_state.help_paused = false;
        return;
    }
    // Must be noted before pause_begin sets paused. Help opened while running gives true, and
    // closing it resumes; help opened during a pause gives false, and closing it leaves the
    // machine paused.
    pause_state.help_paused = !pause_state.paused;
    if (!pause_state.paused) pause_begin(frame, real_now_ns, "the keys help");
    pause_state.help = true;
}

void pause_draw_help(uint32_t* rgb, const InputMap& map) {
    const std::vector<std::string> lines = keys_help_lines(map);
    size_t widest = 0;
    for (const auto& l : lines) widest = std::max(widest, l.size());
    constexpr int pad = 8;
    const int w = static_cast<int>(widest) * 8 + 2 * pad;
    // The 14 lines give 14 * 16 + 16 = 240 dots, well within the screen's 400. Lines added to the
    // help must keep this within the screen.
    const int h = static_cast<int>(lines.size()) * 16 + 2 * pad;
    int x0, y0;
    // The box comes before the text because it fills its whole area black, and it supplies the
    // corner that the lines are placed from.
    draw_box(rgb, w, h, x0, y0);
    for (size_t i = 0; i < lines.size(); i++)
        draw_glyphs(rgb, x0 + pad, y0 + pad + static_cast<int>(i) * 16, lines[i]);
}
