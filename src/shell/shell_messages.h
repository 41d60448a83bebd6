// The messages of start-up and shutdown, stored as the game prints them: Shift-JIS
// with their own line breaks, and the two credits texts of our exit banner.
#pragma once

extern const char message_text_screen_not_saved[];
extern const char message_no_memory[];
extern const char message_font_not_found[];
extern const char message_music_not_found[];
extern const char message_effects_not_found[];
extern const char message_user_chars_not_read[];
extern const char message_perhaps_memory_short[];
extern const char message_back_page_not_saved[];
extern const char message_chapter_data_not_found[];

// The exit banner: "ZELBORAT ver1.23" and the first credits text on one line, the
// second credits text in yellow on the next.
extern const char banner_credits_first[];
extern const char banner_credits_second[];
