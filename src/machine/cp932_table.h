// The CP932 characters of a table built with the program (web/cp932_table.py makes it,
// as for the page), so that the terminal's messages need the C library's converter only
// for the codes the table has no character for.
#pragma once
#include <cstddef>
#include <cstdint>

// One or two CP932 bytes (a one-byte code, or a lead and a trail byte) as UTF-8 in
// out (up to 3 bytes): the bytes written, or 0 where the table has no character for
// them and the C library's converter has to be asked.
size_t cp932_table_to_utf8(const uint8_t* in, size_t n, char* out);
