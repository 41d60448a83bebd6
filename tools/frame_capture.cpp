// Frame capture for the contact sheets: the picture as the monitor shows it, taken
// only at the vertical syncs the command asked for.
#include "frame_capture.h"

#include "hardware/clock.h"
#include "hardware/graphics_memory.h"
#include "host/output/screenshot.h"

FrameCapture capture;

void capture_from_now(const Shot* shots, int count) {
    capture = FrameCapture{};
    capture.shots = shots;
    capture.count = count;
    capture.frames.resize(static_cast<size_t>(count));
    capture.start = machine_clock.vsync_count;
}

bool capture_show(const ShownPicture&) {
    if (capture.next >= capture.count) return true;
    if (machine_clock.vsync_count - capture.start != capture.shots[capture.next].frame) return true;
    auto& f = capture.frames[static_cast<size_t>(capture.next++)];
    f.resize(screen_width * screen_height);
    host_compose_frame(f.data());
    return true;
}
