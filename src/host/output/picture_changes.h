// Which rows of the monitor's picture changed since it was last shown, so that a
// backend converts, uploads and presents only those, and nothing when none changed.
#pragma once
#include <cstdint>
#include <vector>

#include "hardware/graphics_memory.h"
#include "hardware/text_memory.h"

// A band is one text row high: the 16 picture rows that a row of text cells covers,
// so a band's look depends only on its own graphics rows and its own text cells.
constexpr int band_rows = 16;
constexpr int picture_bands = screen_height / band_rows;

// What the last shown picture was made of, row by row for the graphics and band by
// band for the text, the colours, and what every row depends on (modes, user
// characters, the cursor, the blink phase).
struct PictureWatch {
    std::vector<uint8_t> rows;  // screen_height records of a row's four plane rows
    std::vector<uint8_t> texts; // picture_bands records of a band's text cells
    std::vector<uint8_t> shared;
    std::vector<uint8_t> shared_now; // this look's, before it is compared
    uint32_t colours[16] = {};       // each colour number's colour, as last shown
    bool dirty = true;               // the display itself needs a new picture (resized, uncovered)
};

struct PictureChanges {
    bool row[screen_height] = {};  // picture rows to draw again
    bool band[picture_bands] = {}; // bands with a row to draw again
    int count = 0;                 // bands changed
};

// Compares the machine's picture sources with what `watch` holds, reports the rows
// that changed (all of them when the watch is dirty; a band's every row when its text
// changed) and takes the new sources as the shown ones.
void picture_changes(PictureWatch& watch, PictureChanges& changes);
// True when the picture may differ from the last one for which this returned true
// (or the watch was made dirty), for a backend that composes and shows it whole.
bool picture_changed(PictureWatch& watch);
// Composes the changed rows of the monitor's picture into rgb (640x400 0xRRGGBB);
// the other rows keep what rgb held.
void compose_changed_bands(uint32_t* rgb, const PictureChanges& changes);
// Adds the rows and bands of `more` to `changes`.
void picture_changes_add(PictureChanges& changes, const PictureChanges& more);
// Every row and band changed (inline: the window module marks by it too).
inline void picture_changes_all(PictureChanges& changes) {
    for (bool& b : changes.band) b = true;
    for (bool& r : changes.row) r = true;
    changes.count = picture_bands;
}
// Runs of consecutive changed bands as [first, end) pairs, top to bottom (inline: the
// window module draws by it too).
inline int changed_band_runs(const PictureChanges& changes, int runs[picture_bands][2]) {
    int n = 0;
    for (int b = 0; b < picture_bands; b++) {
        if (!changes.band[b]) continue;
        if (n > 0 && runs[n - 1][1] == b) {
            runs[n - 1][1] = b + 1;
        } else {
            runs[n][0] = b;
            runs[n][1] = b + 1;
            n++;
        }
    }
    return n;
}
// Runs of consecutive changed rows as [first, end) pairs, top to bottom; at most
// screen_height / 2 of them.
inline int changed_row_runs(const PictureChanges& changes, int runs[][2]) {
    int n = 0;
    for (int b = 0; b < picture_bands; b++) {
        if (!changes.band[b]) continue;
        for (int y = b * band_rows; y < (b + 1) * band_rows; y++) {
            if (!changes.row[y]) continue;
            if (n > 0 && runs[n - 1][1] == y) {
                runs[n - 1][1] = y + 1;
            } else {
                runs[n][0] = y;
                runs[n][1] = y + 1;
                n++;
            }
        }
    }
    return n;
}
constexpr int max_row_runs = screen_height / 2;
