// zelbtool effect: the input as its source, the second effect of an effect file rendered to WAV,
// with the tool's own checks and messages.
#include "tool_fuzz.h"
#include "tools/zelbtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_tool(tool_effect, "effects.efs", data, size, {"effect", "IN", "2", "OUT"});
    return 0;
}
