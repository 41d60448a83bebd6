// The end of the program on a broken chapter file: the chapter-file message on the
// console and exit status 1, with the machine put back first.
#pragma once

// The message as stored (Shift-JIS): "ZELB.DAT エラー" with its line break.
extern const char chapter_file_error_message[];

[[noreturn]] void chapter_file_error();
