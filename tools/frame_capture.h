// The pictures a contact-sheet command takes of a real run: the composed picture at
// chosen vertical syncs after a start, taken by the headless backend's show.
#pragma once
#include <cstdint>
#include <vector>

#include "host/host_backend.h"

struct Shot {
    uint64_t frame; // vertical syncs after the start
    const char* what;
};

struct FrameCapture {
    const Shot* shots = nullptr;
    int count = 0;
    uint64_t start = 0; // the vertical sync the frames count from
    std::vector<std::vector<uint32_t>> frames;
    int next = 0; // the next shot to take; count once all are taken
};

extern FrameCapture capture;

// Takes these shots from the next vertical sync on, counting from now.
void capture_from_now(const Shot* shots, int count);
// For HostBackend::show: takes the shot that falls on this vertical sync.
bool capture_show(const ShownPicture& picture);
