// Composing the shown picture: only the rows whose sources changed are composed
// again into the host's copy; a row the backend let go is handed to it again with
// the next picture, so nothing that changed is ever left undrawn.
#include "frame_show.h"

#include <vector>

#include "hardware/clock.h"
#include "host/input/key_map.h"
#include "host/output/picture_changes.h"
#include "pause.h"

namespace {
struct FrameShow {
    PictureWatch watch;
    std::vector<uint32_t> picture;
    PictureChanges pending; // rows composed but not yet drawn by the backend
    bool pending_whole = false;
};
FrameShow shown;
} // namespace

void frame_show_reset() {
    shown = FrameShow{};
}

void frame_show_redraw() {
    shown.watch.dirty = true;
}

void show_frame(const HostBackend& backend, uint64_t frame) {
    if (!backend.show) return;
    if (shown.picture.empty()) shown.picture.assign(screen_width * screen_height, 0);
    ShownPicture p{};
    p.whole = shown.watch.dirty || shown.pending_whole;
    picture_changes(shown.watch, p.changes);
    if (p.changes.count > 0) {
        compose_changed_bands(shown.picture.data(), p.changes);
        // On the host's copy only; the rows not composed again keep it from before (a
        // pause that begins or ends redraws the picture, so every row is drawn then).
        if (pause_state.help)
            pause_draw_help(shown.picture.data(), input_map);
        else if (pause_state.paused)
            pause_draw_label(shown.picture.data());
    }
    picture_changes_add(p.changes, shown.pending);
    p.rgb = shown.picture.data();
    p.frame = frame;
    p.next_vsync_ns = vsync_time_ns(frame + 1);
    if (backend.show(p)) {
        shown.pending = PictureChanges{};
        shown.pending_whole = false;
    } else {
        shown.pending = p.changes;
        shown.pending_whole = p.whole;
    }
}
