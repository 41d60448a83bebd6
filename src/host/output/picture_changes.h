// Which bands of the monitor's picture changed since it was last shown, so that a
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

// What the last shown picture was made of, band by band, and of what every band
// depends on (palette, modes, user characters, the cursor, the blink phase).
struct PictureWatch {
    std::vector<uint8_t> bands; // picture_bands records of band_source_bytes
    std::vector<uint8_t> shared;
    std::vector<uint8_t> shared_now; // this look's, before it is compared
    bool dirty = true;               // the display itself needs a new picture (resized, uncovered)
};

struct PictureChanges {
    bool band[picture_bands] = {};
    int count = 0; // bands changed
};

// Compares the machine's picture sources with what `watch` holds, reports the bands
// that changed (all of them when the watch is dirty) and takes the new sources as the
// shown ones.
void picture_changes(PictureWatch& watch, PictureChanges& changes);
// True when the picture may differ from the last one for which this returned true
// (or the watch was made dirty), for a backend that composes and shows it whole.
bool picture_changed(PictureWatch& watch);
// Composes the changed bands of the monitor's picture into rgb (640x400 0xRRGGBB);
// the other bands keep what rgb held.
void compose_changed_bands(uint32_t* rgb, const PictureChanges& changes);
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
