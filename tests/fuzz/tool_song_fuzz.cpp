// zelbtool song: the input as its source, the first song of a song file rendered to WAV,
// with the tool's own checks and messages.
#include "tool_fuzz.h"
#include "tools/zelbtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_tool(tool_song, "songs.bgm", data, size, {"song", "IN", "1", "OUT"});
    return 0;
}
