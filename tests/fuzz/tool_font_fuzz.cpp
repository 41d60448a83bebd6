// zelbtool font: the input as its source, glyph text art built into a glyph file,
// with the tool's own checks and messages.
#include "tool_fuzz.h"
#include "tools/zelbtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_tool(tool_font, "font.txt", data, size, {"font", "IN", "OUT"});
    return 0;
}
