// Text layer drawing over the composed picture. NOT YET BUILT: the character
// generator and cell drawing arrive with the text-screen work; nothing is drawn.
#include "text_render.h"

void text_layer_compose(uint32_t* /*rgb*/, uint64_t /*frame*/) {}
