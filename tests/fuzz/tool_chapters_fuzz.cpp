// zelbtool chapters: the input as its source, a chapter file checked line by line,
// with the tool's own checks and messages.
#include "tool_fuzz.h"
#include "tools/zelbtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_tool(tool_chapters, "chapters.dat", data, size, {"chapters", "IN"});
    return 0;
}
