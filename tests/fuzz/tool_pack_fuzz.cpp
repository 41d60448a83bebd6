// zelbtool pack: the input as its source, an eight-colour PNG packed into the title picture's form,
// with the tool's own checks and messages.
#include "tool_fuzz.h"
#include "tools/zelbtool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_tool(tool_pack, "picture.png", data, size, {"pack", "IN", "OUT"});
    return 0;
}
