// The glyph file: the input as zelb.fnt, read by the font loader and by the
// user-character loader, and drawn both ways; then the user characters put back.
#include "display/graphic_text.h"
#include "display/graphics.h"
#include "display/user_chars.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_machine_start();
    graphics_on();
    alloc_font(1);
    const std::string path = fuzz_file("zelb.fnt", data, size);
    load_font(path.c_str());
    draw_text_scaled(8, 8, 2, "ZELBORAT 0123 ~!");
    load_user_chars(path.c_str());
    put_user_chars(3, 70, 0xE1, "\x01\x7f\x80\xff");
    restore_user_chars();
    return 0;
}
