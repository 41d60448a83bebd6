// CP932 to UTF-8 from a table of the page's own, for the game's messages: the
// converter messages_set_converter takes.
#pragma once
#include <cstddef>
#include <cstdint>

size_t cp932_to_utf8(const uint8_t* in, size_t n, char* out);
