// The picture of each vertical sync for the backend's display: the host composes the
// rows that changed since the last picture shown, puts its label over a held machine,
// and hands the whole picture to the backend with the rows to draw.
#pragma once
#include <cstdint>

#include "host_backend.h"

// At power-on: nothing shown yet, so the first picture is shown whole.
void frame_show_reset();
// The display needs the whole picture again (it lost it, or the label came or went).
void frame_show_redraw();
// Composes and shows the picture of this frame on the backend, if it shows pictures.
void show_frame(const HostBackend& backend, uint64_t frame);
