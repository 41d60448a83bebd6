// The end of the program on a broken chapter file: the chapter-file message on the
// console and exit status 1, with the machine put back first.
#pragma once
#include <string>

// The message as stored (Shift-JIS): "ZELB.DAT エラー" with its line break.
extern const char chapter_file_error_message[];

// Ends the run with status 1, the game's message and one line for standard error
// ("zelb: " and the detail: the file, the line and what is wrong there); the program
// puts the machine back as the shutdown does before it prints them.
[[noreturn]] void chapter_file_error(const std::string& detail);
