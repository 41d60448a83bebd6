// zelbtool picture: the input as its source, the title picture's shape list drawn to a PNG,
// with the tool's own checks and messages.
#include "tool_fuzz.h"
#include "tools/zelbtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_tool(tool_picture, "picture.txt", data, size, {"picture", "IN", "OUT"});
    return 0;
}
