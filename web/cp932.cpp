// CP932 to UTF-8 for the game's messages in the page, whose C library has no CP932
// converter: ASCII as it stands, every other code from the table the terminal uses.
#include "cp932.h"

#include "machine/cp932_table.h"

size_t cp932_to_utf8(const uint8_t* in, size_t n, char* out) {
    if (n == 1 && in[0] < 0x80) {
        out[0] = static_cast<char>(in[0]);
        return 1;
    }
    return cp932_table_to_utf8(in, n, out);
}
