// The title picture comes from the separate program zelbpic, started with no arguments
// while the display is in 8-colour mode with every colour black, so that it is drawn unseen.
#include "title_picture.h"

#include <cstdint>

#include "hardware/graphics_memory.h"
#include "host/title_viewer.h"
#include "machine/console.h"
#include "machine/data_files.h"
#include "machine/messages.h"
#include "machine/text_screen.h"
#include "machine/waits.h"

// "\n\rメモリが不足しているので、タイトルグラフィックを表示しません\n\r" in Shift-JIS.
const char title_picture_missing_message[] =
    "\n\r\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xe9\x82"
    "\xcc\x82\xc5\x81\x41\x83\x5e\x83\x43\x83\x67\x83\x8b\x83\x4f\x83\x89\x83\x74\x83\x42\x83"
    "\x62\x83\x4e\x82\xf0\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb9\x82\xf1\n\r";

void show_title_picture() {
    constexpr uint8_t all_black[8] = {};
    gfx_set_analog_mode(false);
    gfx_set_digital_palette(all_black);

    // The saved hidden page goes back to page 1 and its memory is given up for the viewer.
    back_page_restore();

    if (!show_title_picture_from_loan(data_file_path(file_picture))) {
        message_print(title_picture_missing_message);
        wait_frames(60);
        console_write("\x1b[2J");
    }

    back_page_save(); // when it fails, the hidden page is simply not put back at the end
    gfx_set_analog_mode(true);
}
