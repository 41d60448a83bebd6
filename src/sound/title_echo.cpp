// The console of the text screen is not in this tree yet, so the titles go to the
// host's standard output, byte for byte, as the direct console output would print them.
#include "title_echo.h"

#include <cstdio>

void title_echo_char(char c) {
    std::fputc(static_cast<unsigned char>(c), stdout);
}
