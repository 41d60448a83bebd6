// Finding the changed bands of the picture by comparing each band's sources with a
// copy kept from the last present: a comparison cannot miss a writer, and 130 KB
// a frame costs a few microseconds, far less than converting the whole picture.
#include "picture_changes.h"

#include <cstring>

#include "hardware/clock.h"
#include "hardware/text_render.h"

namespace {

constexpr int band_graphics_bytes = 4 * band_rows * row_bytes;
// The band's cells, the cell after its last (it tells a user character's halves
// apart) and the band's attributes.
constexpr int band_text_bytes = (text_columns + 1) * 2 + text_columns;
constexpr int band_source_bytes = band_graphics_bytes + band_text_bytes;

void band_source(int band, uint8_t* out) {
    const auto& g = graphics_memory;
    const auto& page = g.planes[g.shown_page];
    for (int r = 0; r < band_rows; r++) {
        int y = band * band_rows + r;
        int src_row = g.line_doubled ? y / 2 : y;
        for (int p = 0; p < 4; p++) {
            std::memcpy(out, page[p] + src_row * row_bytes, row_bytes);
            out += row_bytes;
        }
    }
    const auto& t = text_memory;
    int first = band * text_columns;
    std::memcpy(out, &t.chars[first], text_columns * 2);
    out += text_columns * 2;
    uint16_t next = first + text_columns < text_cells ? t.chars[first + text_columns] : 0;
    std::memcpy(out, &next, 2);
    out += 2;
    std::memcpy(out, &t.attrs[first], text_columns);
}

void shared_source(std::vector<uint8_t>& out) {
    const auto& g = graphics_memory;
    const auto& t = text_memory;
    out.clear();
    auto add = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    };
    uint8_t flags[8] = {g.display_on,     g.analog_mode,
                        g.line_doubled,   t.text_display_on,
                        t.cursor_visible, t.cursor_row,
                        t.cursor_col,     text_layer_blink_phase(machine_clock.vsync_count)};
    add(flags, sizeof flags);
    add(g.analog_palette, sizeof g.analog_palette);
    add(g.digital_palette, sizeof g.digital_palette);
    add(t.user_chars, sizeof t.user_chars);
}

} // namespace

void picture_changes(PictureWatch& watch, PictureChanges& changes) {
    changes = PictureChanges{};
    shared_source(watch.shared_now);
    bool all = watch.dirty || watch.shared_now != watch.shared;
    if (all) watch.shared.swap(watch.shared_now);
    watch.bands.resize(static_cast<size_t>(picture_bands) * band_source_bytes);
    uint8_t now[band_source_bytes];
    for (int b = 0; b < picture_bands; b++) {
        uint8_t* kept = &watch.bands[static_cast<size_t>(b) * band_source_bytes];
        band_source(b, now);
        if (!all && std::memcmp(kept, now, band_source_bytes) == 0) continue;
        std::memcpy(kept, now, band_source_bytes);
        changes.band[b] = true;
        changes.count++;
    }
    watch.dirty = false;
}

bool picture_changed(PictureWatch& watch) {
    PictureChanges changes;
    picture_changes(watch, changes);
    return changes.count > 0;
}

void compose_changed_bands(uint32_t* rgb, const PictureChanges& changes) {
    int runs[picture_bands][2];
    int n = changed_band_runs(changes, runs);
    for (int i = 0; i < n; i++) {
        gfx_render_rows(rgb, runs[i][0] * band_rows, runs[i][1] * band_rows);
        text_layer_compose_rows(rgb, machine_clock.vsync_count, runs[i][0], runs[i][1]);
    }
}
