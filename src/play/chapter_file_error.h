// The end of the program on a broken chapter file: the chapter-file message on the
// console and exit status 1, with the machine put back first.
#pragma once
#include <string>

// The message as stored (Shift-JIS): "ZELB.DAT エラー" with its line break.
extern const char chapter_file_error_message[];

// Puts the machine back as the shutdown does, prints the game's message, then one
// line on standard error ("zelb: " and the detail: the file, the line and what is
// wrong there), and ends the run with status 1.
[[noreturn]] void chapter_file_error(const std::string& detail);
