// Finding the changed rows of the picture by comparing each row's sources with a
// copy kept from the last present (a comparison cannot miss a writer, and 130 KB a
// frame costs a few microseconds) and, for a new palette, its colours' rows.
#include "picture_changes.h"

#include <cstring>

#include "hardware/clock.h"
#include "hardware/text_render.h"

namespace {

constexpr int row_source_bytes = 4 * row_bytes;
// The band's cells, the cell after its last (it tells a user character's halves
// apart) and the band's attributes.
constexpr int band_text_bytes = (text_columns + 1) * 2 + text_columns;

void band_text(int band, uint8_t* out) {
    const auto& t = text_memory;
    int first = band * text_columns;
    std::memcpy(out, &t.chars[first], text_columns * 2);
    out += text_columns * 2;
    uint16_t next = first + text_columns < text_cells ? t.chars[first + text_columns] : 0;
    std::memcpy(out, &next, 2);
    out += 2;
    std::memcpy(out, &t.attrs[first], text_columns);
}

// Whether a picture row's four plane rows equal the kept ones; they are kept if not.
// The differences are gathered word by word without a branch: most rows are the same.
bool row_kept(uint8_t* kept, const uint8_t* const planes[4], int offset) {
    static_assert(row_bytes % 8 == 0);
    uint64_t differ = 0;
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < row_bytes; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, kept + p * row_bytes + i, 8);
            std::memcpy(&b, planes[p] + offset + i, 8);
            differ |= a ^ b;
        }
    if (!differ) return true;
    for (int p = 0; p < 4; p++) std::memcpy(kept + p * row_bytes, planes[p] + offset, row_bytes);
    return false;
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
    add(t.user_chars, sizeof t.user_chars);
}

// Whether a row of the shown page has a dot of one of the colour numbers in
// `colours` (bit n: colour n).
bool row_has_colours(const uint8_t* const planes[4], int offset, uint16_t colours) {
    for (int c = 0; c < 16; c++) {
        if (!(colours & (1u << c))) continue;
        for (int i = 0; i < row_bytes; i += 8) {
            uint64_t dots = ~uint64_t{0};
            for (int p = 0; p < 4; p++) {
                uint64_t w;
                std::memcpy(&w, planes[p] + offset + i, 8);
                dots &= c & (1 << p) ? w : ~w;
            }
            if (dots) return true;
        }
    }
    return false;
}

} // namespace

void picture_changes(PictureWatch& watch, PictureChanges& changes) {
    changes = PictureChanges{};
    shared_source(watch.shared_now);
    bool all = watch.dirty || watch.shared_now != watch.shared;
    if (all) watch.shared.swap(watch.shared_now);
    // A palette change shows only in the rows that have dots of the colours it changed.
    uint32_t colours[16];
    gfx_colours(colours);
    uint16_t recoloured = 0;
    for (int c = 0; c < 16; c++) {
        if (colours[c] != watch.colours[c]) recoloured |= static_cast<uint16_t>(1u << c);
        watch.colours[c] = colours[c];
    }
    watch.rows.resize(static_cast<size_t>(screen_height) * row_source_bytes);
    watch.texts.resize(static_cast<size_t>(picture_bands) * band_text_bytes);
    const auto& g = graphics_memory;
    const uint8_t* const planes[4] = {g.planes[g.shown_page][0], g.planes[g.shown_page][1],
                                      g.planes[g.shown_page][2], g.planes[g.shown_page][3]};
    for (int b = 0; b < picture_bands; b++) {
        uint8_t now[band_text_bytes];
        band_text(b, now);
        uint8_t* kept_text = &watch.texts[static_cast<size_t>(b) * band_text_bytes];
        bool whole_band = all || std::memcmp(kept_text, now, band_text_bytes) != 0;
        if (whole_band) std::memcpy(kept_text, now, band_text_bytes);
        bool any = false;
        for (int y = b * band_rows; y < (b + 1) * band_rows; y++) {
            int src_row = g.line_doubled ? y / 2 : y;
            uint8_t* kept = &watch.rows[static_cast<size_t>(y) * row_source_bytes];
            bool changed = !row_kept(kept, planes, src_row * row_bytes) || whole_band ||
                           (recoloured && row_has_colours(planes, src_row * row_bytes, recoloured));
            changes.row[y] = changed;
            any = any || changed;
        }
        changes.band[b] = any;
        changes.count += any;
    }
    watch.dirty = false;
}

bool picture_changed(PictureWatch& watch) {
    PictureChanges changes;
    picture_changes(watch, changes);
    return changes.count > 0;
}

void picture_changes_add(PictureChanges& changes, const PictureChanges& more) {
    changes.count = 0;
    for (int b = 0; b < picture_bands; b++) {
        changes.band[b] = changes.band[b] || more.band[b];
        changes.count += changes.band[b];
    }
    for (int y = 0; y < screen_height; y++) changes.row[y] = changes.row[y] || more.row[y];
}

void compose_changed_bands(uint32_t* rgb, const PictureChanges& changes) {
    int rows[max_row_runs][2];
    int n = changed_row_runs(changes, rows);
    for (int i = 0; i < n; i++) gfx_render_rows(rgb, rows[i][0], rows[i][1]);
    // The text layer only sets the dots of its glyphs, so composing it again over rows
    // that already hold it (the band's unchanged rows) leaves them as they were.
    int bands[picture_bands][2];
    n = changed_band_runs(changes, bands);
    for (int i = 0; i < n; i++)
        text_layer_compose_rows(rgb, machine_clock.vsync_count, bands[i][0], bands[i][1]);
}
