// The panic screen: the first lines of the panic text on the text screen, then a
// small editor's cursor keys, line insert and delete and block marking until ESC.
#pragma once
#include <cstdio>

// Shows the open panic text (and closes it), then runs until ESC is pressed.
void panic_screen(FILE* text);
